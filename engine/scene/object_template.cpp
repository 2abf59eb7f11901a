/*
 * Turns content files into node trees in two stages: JSON is parsed into node descriptions, and
 * the builder makes nodes from those as often as needed. Templates read from assets defer the
 * first stage until use and remember a failure, while scenes parse on loading and keep no error.
 * Builder failures leave here as AssetError. A build given a scene yields detached nodes for the
 * caller to adopt; one without a scene only validates and is discarded.
 */
#include "engine/scene/object_template.h"

#include "engine/assets/assets.h"
#include "engine/scene/content_builder.h"
#include "engine/scene/content_error.h"
#include "engine/scene/scene.h"

namespace engine {

std::shared_ptr<ObjectTemplate> ObjectTemplate::FromAsset(Assets& assets, const std::string& path) {
  if (!assets.Locate(path)) throw AssetError("no template \"" + path + "\" in the assets");
  auto t = std::make_shared<ObjectTemplate>();
  t->file_ = path;
  // Held as a plain pointer, so the assets must outlive the template, which reads and builds
  // through them later.
  t->assets_ = &assets;
  return t;
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::FromText(Assets& assets, const std::string& text,
                                                         const std::string& file) {
  auto t = std::make_shared<ObjectTemplate>();
  t->file_ = file;
  t->assets_ = &assets;
  try {
    Json j = ContentBuilder::ParseFile(text, file);
    // Exactly one key is allowed: {"node": {}, "x": 1} has size 2 and is refused.
    if (!j.is_object() || !j.contains("node") || j.size() != 1)
      throw ContentError(file + ": a template file holds one object with the key \"node\"");
    t->root_ = ContentBuilder::ReadNode(std::move(j["node"]), file, assets);
  } catch (const ContentError& e) {
    throw AssetError(e.what());
  }
  // With root_ already set, the Read inside Check returns early and never looks for the file in
  // the assets.
  t->Check();
  return t;
}

void ObjectTemplate::Fail(const std::string& message) const {
  error_ = message;
  throw AssetError(message);
}

void ObjectTemplate::Read() const {
  // Tested before root_, because a failed build leaves root_ filled in while error_ marks the
  // template as bad.
  if (!error_.empty()) throw AssetError(error_);
  if (root_) return;
  // Still set when reading this template leads back to it, so a cycle ends in an error instead of
  // endless recursion.
  if (reading_)
    throw AssetError("template \"" + file_ +
                     "\" embeds itself through its own templates; remove the embedding that "
                     "leads back to it");
  reading_ = true;
  try {
    auto text = assets_->ReadText(file_);
    if (!text) throw ContentError("no template \"" + file_ + "\" in the assets");
    Json j = ContentBuilder::ParseFile(*text, file_);
    if (!j.is_object() || !j.contains("node") || j.size() != 1)
      throw ContentError(file_ + ": a template file holds one object with the key \"node\"");
    root_ = ContentBuilder::ReadNode(std::move(j["node"]), file_, *assets_);
  } catch (const ContentError& e) {
    // Cleared before Fail, which throws and would skip the reset at the end.
    reading_ = false;
    Fail(e.what());
  } catch (const AssetError& e) {
    reading_ = false;
    Fail(e.what());
  }
  reading_ = false;
}

const NodeDescription& ObjectTemplate::root() const {
  Read();
  return *root_;
}

void ObjectTemplate::Check() const {
  Read();
  if (checked_) return;
  try {
    // No scene is passed and the result is dropped at once; only the exception matters.
    ContentBuilder::Build({&*root_, 1}, assets_, file_);
    checked_ = true;
  } catch (const ContentError& e) {
    Fail(e.what());
  }
}

std::unique_ptr<Node> ObjectTemplate::BuildDetached(Scene& scene) const {
  Read();
  try {
    auto built = ContentBuilder::Build({&*root_, 1}, assets_, file_, &scene);
    checked_ = true;
    // One description went in, so the front element is the whole tree.
    return std::move(built.front());
  } catch (const ContentError& e) {
    Fail(e.what());
  }
}

Node* ObjectTemplate::Instantiate(Scene& scene, Node* parent) const {
  return scene.Adopt(BuildDetached(scene), parent);
}

Node* ObjectTemplate::Instantiate(Scene& scene, Vec3 position, Quat rotation, Node* parent) const {
  auto node = BuildDetached(scene);
  // Place it before it joins the scene, so creation handlers see the final pose.
  Quat parent_rot = parent ? parent->rotation() : Quat::Identity();
  node->SetLocalPosition(parent ? parent->WorldToLocal(position) : position);
  // Parent rotation times local rotation must give the requested one: with both at 90 degrees
  // about one axis, the local rotation is identity.
  node->SetLocalRotation(parent_rot.Inverse() * rotation);
  return scene.Adopt(std::move(node), parent);
}

std::shared_ptr<SceneAsset> SceneAsset::FromAsset(Assets& assets, const std::string& path) {
  auto text = assets.ReadText(path);
  if (!text) throw AssetError("no scene \"" + path + "\" in the assets");
  try {
    Json j = ContentBuilder::ParseFile(*text, path);
    if (!j.is_object() || !j.contains("nodes") || !j["nodes"].is_array())
      throw ContentError(path + ": a scene file holds an object with a list \"nodes\"");
    auto s = std::make_shared<SceneAsset>();
    s->file_ = path;
    s->assets_ = &assets;
    for (Json& n : j["nodes"])
      s->roots_.push_back(ContentBuilder::ReadNode(std::move(n), path, assets));
    return s;
  } catch (const ContentError& e) {
    throw AssetError(e.what());
  }
}

std::vector<std::unique_ptr<Node>> SceneAsset::Build(Scene& scene) const {
  try {
    auto built = ContentBuilder::Build(roots_, assets_, file_, &scene);
    checked_ = true;
    return built;
  } catch (const ContentError& e) {
    throw AssetError(e.what());
  }
}

void SceneAsset::AddTo(Scene& scene) const {
  // Build finishes first, so a bad value throws before the scene receives any node.
  scene.AdoptAll(Build(scene));
}

void SceneAsset::Check() const {
  if (checked_) return;
  try {
    ContentBuilder::Build(roots_, assets_, file_);
    checked_ = true;
  } catch (const ContentError& e) {
    throw AssetError(e.what());
  }
}

}  // namespace engine
