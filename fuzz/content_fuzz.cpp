// Content files: object templates ({"node": ...}) and scenes ({"nodes": [...]}), read and built
// as the loaders do (nodes detached, so no game code runs). The only refusal is the loader's
// error naming the file; what loads builds twice into the same trees.
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/core/project_settings.h"
#include "engine/scene/component_class.h"
#include "engine/scene/content_builder.h"
#include "engine/scene/content_error.h"
#include "engine/scene/node.h"
#include "engine/scene/object_template.h"
#include "engine/scene/scene.h"
#include "fuzz/fuzz_check.h"

namespace {

const std::string kFile = "templates/fuzz.json";

engine::Assets& SourceAssets() {
  static engine::Log log;
  static engine::ProjectSettings project = [] {
    std::ifstream in(IRONSINK_SOURCE_ASSETS "/project.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return engine::ProjectSettings::Parse(text.str(), "project.json");
  }();
  static const std::unique_ptr<engine::Assets> assets = [] {
    log.SetConsole(false);
    return std::make_unique<engine::Assets>(IRONSINK_SOURCE_ASSETS, project, log);
  }();
  return *assets;
}

// The scene that the built nodes belong to without joining it (no game code runs).
engine::Scene& Detached() {
  static engine::Scene scene;
  return scene;
}

void Print(const engine::Node& n, fuzz::Fingerprint& f) {
  const engine::Vec3 p = n.local_position();
  f.AddRaw(n.name() + "/" + n.tag() + "/" + std::to_string(n.layer()) + "/" +
           std::to_string(n.active_self()) + "/" + std::to_string(p.x) + "," + std::to_string(p.y) +
           "," + std::to_string(p.z));
  for (std::size_t i = 0; i < n.component_count(); ++i)
    f.AddRaw(n.component(i)->component_class().name);
  for (std::size_t i = 0; i < n.child_count(); ++i)
    Print(*n.child(i), f);
}

std::string Print(const std::vector<std::unique_ptr<engine::Node>>& roots) {
  fuzz::Fingerprint f;
  for (const auto& root : roots)
    Print(*root, f);
  return f.str();
}

// A scene file as SceneAsset reads it; throws ContentError.
std::vector<engine::NodeDescription> ReadScene(const std::string& text) {
  engine::Json j = engine::ContentBuilder::ParseFile(text, kFile);
  if (!j.is_object() || !j.contains("nodes") || !j["nodes"].is_array())
    throw engine::ContentError(kFile + ": a scene file holds an object with a list \"nodes\"");
  std::vector<engine::NodeDescription> roots;
  for (const engine::Json& node : j["nodes"])
    roots.push_back(engine::ContentBuilder::ReadNode(node, kFile, SourceAssets()));
  return roots;
}

bool NamesTheFile(const std::exception& e) {
  return std::string(e.what()).find(kFile) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::Text(data, size));
  engine::Assets& assets = SourceAssets();
  // A template.
  try {
    auto t = engine::ObjectTemplate::FromText(assets, text, kFile);
    std::vector<std::unique_ptr<engine::Node>> a, b;
    a.push_back(t->BuildDetached(Detached()));
    b.push_back(t->BuildDetached(Detached()));
    fuzz::Check(Print(a) == Print(b), "a template built twice differs");
  } catch (const engine::AssetError& e) {
    fuzz::Check(NamesTheFile(e), "the refusal does not name the file");
  }
  // A scene.
  try {
    const std::vector<engine::NodeDescription> roots = ReadScene(text);
    auto a = engine::ContentBuilder::Build(roots, &assets, kFile, &Detached());
    auto b = engine::ContentBuilder::Build(roots, &assets, kFile, &Detached());
    fuzz::Check(Print(a) == Print(b), "a scene built twice differs");
  } catch (const engine::ContentError& e) {
    fuzz::Check(NamesTheFile(e), "the refusal does not name the file");
  }
  return 0;
}
