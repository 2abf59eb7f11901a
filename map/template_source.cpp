/*
 * Instantiates the template under the given parent; without a template, or with a parent outside
 * any scene, it returns null.
 */
#include "map/template_source.h"

#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

IRONSINK_COMPONENT(TemplateSource);

engine::Node* TemplateSource::MakeCopy(engine::Node& parent) const {
  if (!template_ || !parent.scene()) return nullptr;
  return template_->Instantiate(*parent.scene(), &parent);
}
