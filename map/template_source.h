// A node under a course's "Sources" that stands for an object template: the course builder and
// the path markers place copies of `template_` where this node's name is asked for.
#pragma once

#include <memory>

#include "engine/scene/component.h"
#include "engine/scene/object_template.h"

class TemplateSource : public engine::Component {
 public:
  std::shared_ptr<const engine::ObjectTemplate> template_;

  // A new copy of the template as the last child of `parent`, with the template's own local
  // transform; null when no template is set.
  engine::Node* MakeCopy(engine::Node& parent) const;

  static void Describe(engine::ClassBuilder<TemplateSource>& c) {
    c.Field("template_", &TemplateSource::template_);
  }
};
