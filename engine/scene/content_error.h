#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Bad content in a scene or template file. The message names the file, the node path and
// the field.
class ContentError : public std::runtime_error {
 public:
  ContentError(const std::string& file, const std::string& node_path, const std::string& field,
               const std::string& reason)
      : std::runtime_error(file + ": node \"" + node_path + "\"" +
                           (field.empty() ? "" : ", field \"" + field + "\"") + ": " + reason) {}
  explicit ContentError(const std::string& message) : std::runtime_error(message) {}
};

// Thrown by field codecs; the reader adds the file, node and field.
class FieldValueError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace engine
