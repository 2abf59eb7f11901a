// A text held as an asset: what a loader keeps of the last text it read, packaged or
// downloaded.
#pragma once

#include <string>
#include <utility>

class TextAsset {
 public:
  explicit TextAsset(std::string text) : text_(std::move(text)) {}
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};
