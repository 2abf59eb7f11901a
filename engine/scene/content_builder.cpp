/*
 * Turns content JSON into nodes in two stages. ReadNodeAt checks the JSON and produces
 * NodeDescriptions, pulling in embedded templates, while field values stay raw JSON. Build then
 * makes the nodes and components from the descriptions, and hands the field values to the class
 * tables' readers once all paths are known. A component that came from a template keeps the pair
 * ref_from and ref_to, with which Build translates the template's own paths. Build holds pointers
 * into the descriptions, so they must stay unchanged while it runs.
 */
#include "engine/scene/content_builder.h"

#include <map>

#include "engine/assets/assets.h"
#include "engine/core/json_text.h"
#include "engine/core/project_settings.h"
#include "engine/scene/content_error.h"
#include "engine/scene/field_reader.h"
#include "engine/scene/node.h"
#include "engine/scene/object_template.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Whole numbers and fractions both pass, and `key` serves the error message alone.
Vec3 ReadVec3(const Json& j, const std::string& file, const std::string& path, const char* key) {
  if (!j.is_array() || j.size() != 3)
    throw ContentError(file, path, key, "expected a list of three numbers");
  Vec3 v;
  // The table of addresses lets the loop fill the named members by index: [0, 90, 0] puts 90 into
  // y.
  float* out[] = {&v.x, &v.y, &v.z};
  for (int i = 0; i < 3; ++i) {
    if (!j[i].is_number()) throw ContentError(file, path, key, "expected a list of three numbers");
    *out[i] = j[i].get<float>();
  }
  return v;
}

// Moves a copied template subtree from the template's own paths to where it is embedded.
void Rebase(NodeDescription& d, const std::string& from, const std::string& to) {
  // With `from` "Hole" and `to` "Level/HoleParent", "Hole/Canvas" becomes
  // "Level/HoleParent/Canvas". Comparing with the slash included keeps "Hole2/Canvas" as it is.
  auto moved = [&](const std::string& p) {
    if (p == from) return to;
    if (p.size() > from.size() && p.compare(0, from.size() + 1, from + "/") == 0)
      return to + p.substr(from.size());
    return p;
  };
  d.path = moved(d.path);
  for (auto& c : d.components) {
    // A component met for the first time records the translation for its field values, which still
    // hold the template's paths. One from a template nested in this one already has its ref_from,
    // and its values still use those inner paths, so just the destination moves: ref_to "Hole/Cup"
    // becomes "Level/HoleParent/Cup".
    if (c.ref_from.empty()) {
      c.ref_from = from;
      c.ref_to = to;
    } else {
      c.ref_to = moved(c.ref_to);
    }
  }
  for (auto& child : d.children)
    Rebase(child, from, to);
}

// Field values are moved out of `j`, which is left spent.
NodeDescription ReadNodeAt(Json& j, const std::string& file, Assets& assets,
                           const std::string& parent_path, int depth) {
  const ProjectSettings& project = assets.project();
  // The top node has depth 0, so depth 64 still passes and 65 is refused. The errors up to the
  // name check give the parent's path because this node has none yet.
  if (depth > ContentBuilder::kMaxDepth)
    throw ContentError(file, parent_path, "children",
                       "nodes nest deeper than " + std::to_string(ContentBuilder::kMaxDepth));
  if (!j.is_object()) throw ContentError(file, parent_path, "children", "a node must be an object");
  NodeDescription d;
  // The name is read ahead of the other keys because the node's path, its children's paths and
  // later error messages are built from it.
  auto name = j.find("name");
  if (name == j.end() || !name->is_string() || name->get<std::string>().empty())
    throw ContentError(file, parent_path, "name", "every node needs a non-empty name");
  d.name = name->get<std::string>();
  // A slash separates the parts of a path, so a name holding one could not be told from two nested
  // nodes.
  if (d.name.find('/') != std::string::npos)
    throw ContentError(file, parent_path, "name", "a node name must not hold \"/\"");
  d.path = parent_path.empty() ? d.name : parent_path + "/" + d.name;

  // The template is applied before the loop over the keys, wherever it stands in the object. Were
  // it applied later, it would overwrite the values given here, and its components and children
  // would not come first.
  if (auto t = j.find("template"); t != j.end()) {
    if (!t->is_string()) throw ContentError(file, d.path, "template", "expected an asset path");
    NodeDescription copy;
    try {
      copy = assets.Load<ObjectTemplate>(t->get<std::string>())->root();
    } catch (const AssetError& e) {
      throw ContentError(file, d.path, "template", e.what());
    }
    const std::string top = copy.path;  // a copy: Rebase changes copy.path itself
    Rebase(copy, top, d.path);
    // Rebase moves paths but leaves names alone, so the name is set here to match the last part of
    // the new path.
    copy.name = d.name;
    d = std::move(copy);
  }

  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    Json& v = it.value();
    // Both keys were handled above; the empty branch keeps them from being refused as unknown.
    if (key == "name" || key == "template") {
    } else if (key == "tag") {
      if (!v.is_string()) throw ContentError(file, d.path, key, "expected text");
      d.tag = v.get<std::string>();
    } else if (key == "layer") {
      if (v.is_string()) {
        d.layer = project.LayerByName(v.get<std::string>());
        if (d.layer < 0)
          throw ContentError(file, d.path, key,
                             "no layer named \"" + v.get<std::string>() + "\" in project.json");
      } else if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() < 32) {
        d.layer = v.get<int>();
      } else {
        throw ContentError(file, d.path, key, "expected a layer name or a number from 0 to 31");
      }
    } else if (key == "active") {
      if (!v.is_boolean()) throw ContentError(file, d.path, key, "expected true or false");
      d.active = v.get<bool>();
    } else if (key == "position") {
      d.position = ReadVec3(v, file, d.path, "position");
    } else if (key == "rotation") {
      d.euler = ReadVec3(v, file, d.path, "rotation");
    } else if (key == "scale") {
      d.scale = ReadVec3(v, file, d.path, "scale");
    } else if (key == "components") {
      if (!v.is_array()) throw ContentError(file, d.path, key, "expected a list of components");
      for (Json& cj : v) {
        if (!cj.is_object()) throw ContentError(file, d.path, key, "a component must be an object");
        auto type = cj.find("type");
        if (type == cj.end() || !type->is_string())
          throw ContentError(file, d.path, "type", "every component needs its class in \"type\"");
        ComponentDescription cd;
        cd.cls = ComponentClass::Find(type->get<std::string>());
        if (!cd.cls)
          throw ContentError(file, d.path, "type",
                             "unknown component class \"" + type->get<std::string>() + "\"");
        // A class can be known by name and still have no maker. Refusing it here lets MakeNodes
        // call `make` without a check.
        if (!cd.cls->make)
          throw ContentError(
              file, d.path, "type",
              "component class \"" + cd.cls->name + "\" cannot be made from content");
        cd.fields = Json::object();
        for (auto f = cj.begin(); f != cj.end(); ++f) {
          if (f.key() == "type") continue;
          if (f.key() == "enabled") {
            if (!f.value().is_boolean())
              throw ContentError(file, d.path, cd.cls->name + ".enabled", "expected true or false");
            cd.enabled = f.value().get<bool>();
            continue;
          }
          // Build relies on this check when it uses the result of FindField without testing for
          // null. Whether the value suits the field is found out later, when Build reads it.
          if (!cd.cls->FindField(f.key()))
            throw ContentError(file, d.path, cd.cls->name + "." + f.key(),
                               "class \"" + cd.cls->name + "\" has no such field");
          if (JsonDepth(f.value(), ContentBuilder::kMaxFieldDepth) > ContentBuilder::kMaxFieldDepth)
            throw ContentError(file, d.path, cd.cls->name + "." + f.key(),
                               "the value nests deeper than " +
                                   std::to_string(ContentBuilder::kMaxFieldDepth) + " levels");
          cd.fields[f.key()] = std::move(f.value());
        }
        d.components.push_back(std::move(cd));
      }
    } else if (key == "children") {
      if (!v.is_array()) throw ContentError(file, d.path, key, "expected a list of nodes");
      // The children are appended, so those of a template stay in front. Their paths start from
      // d.path, which is already final at this point.
      for (Json& child : v)
        d.children.push_back(ReadNodeAt(child, file, assets, d.path, depth + 1));
    } else {
      throw ContentError(file, d.path, key, "unknown key");
    }
  }
  return d;
}

// A component whose field values are still to be read. The component belongs to a node under
// construction and the descriptions to Build's caller, so an entry is good only during that call.
struct Pending {
  Component* component;
  const ComponentDescription* description;
  const NodeDescription* node;
};

// Makes the node before its children, so `pending` lists components in tree order, parents first.
// The component's fields are not read here, since they may name nodes not made yet.
std::unique_ptr<Node> MakeNodes(const NodeDescription& d, std::map<std::string, Node*>& by_path,
                                std::vector<Pending>& pending) {
  auto node = std::make_unique<Node>(d.name);
  node->set_tag(d.tag);
  node->set_layer(d.layer);
  node->SetActive(d.active);
  node->SetLocalPosition(d.position);
  node->SetLocalEuler(d.euler);
  node->SetLocalScale(d.scale);
  // When two siblings share a name they share a path, and emplace keeps the first, so references
  // reach the earlier node.
  by_path.emplace(d.path, node.get());
  for (const auto& cd : d.components) {
    // The node has no scene yet, so AddComponent does not start the component before its fields
    // are read.
    Component* c = node->AddComponent(cd.cls->make(), *cd.cls);
    c->SetEnabled(cd.enabled);
    pending.push_back({c, &cd, &d});
  }
  for (const auto& child : d.children)
    node->AdoptChild(MakeNodes(child, by_path, pending));
  return node;
}

}  // namespace

Json ContentBuilder::ParseFile(const std::string& text, const std::string& file) {
  return ParseJsonTextAs<ContentError>(text, file + ": not JSON: ");
}

// The empty parent path makes the top node's path its bare name, such as "Hole", which is how
// references in fields begin.
NodeDescription ContentBuilder::ReadNode(Json&& j, const std::string& file, Assets& assets) {
  return ReadNodeAt(j, file, assets, "", 0);
}

NodeDescription ContentBuilder::ReadNode(const Json& j, const std::string& file, Assets& assets) {
  // ReadNodeAt moves field values out of its input, so a const source needs a copy to be spent in
  // its place.
  Json copy = j;
  return ReadNodeAt(copy, file, assets, "", 0);
}

std::vector<std::unique_ptr<Node>> ContentBuilder::Build(std::span<const NodeDescription> roots,
                                                         Assets* assets, const std::string& file,
                                                         Scene* for_scene) {
  // All roots are made before any field is read, so a field may name a node that stands later in
  // the file or under another root. If something throws, `built` still owns the trees and destroys
  // them.
  std::map<std::string, Node*> by_path;
  std::vector<Pending> pending;
  std::vector<std::unique_ptr<Node>> built;
  for (const auto& r : roots)
    built.push_back(MakeNodes(r, by_path, pending));
  if (for_scene)
    for (auto& n : built)
      n->Register(for_scene->slots());

  for (const Pending& p : pending) {
    const ComponentDescription& cd = *p.description;
    // Each component gets its own reader, because the lookup translates paths with that
    // component's ref_from and ref_to.
    FieldReader reader(assets, [&](std::string_view path) -> Node* {
      std::string key(path);
      const std::string& from = cd.ref_from;
      // For ref_from "Hole" and ref_to "Level/HoleParent", the key "Hole/Canvas" keeps its tail
      // "/Canvas" and becomes "Level/HoleParent/Canvas"; "Hole" itself has an empty tail and
      // becomes ref_to. With an empty ref_from the path is looked up as written.
      if (!from.empty() && (key == from || (key.size() > from.size() &&
                                            key.compare(0, from.size() + 1, from + "/") == 0)))
        key = cd.ref_to + key.substr(from.size());
      auto it = by_path.find(key);
      return it == by_path.end() ? nullptr : it->second;
    });
    const ComponentClass& cls = *p.description->cls;
    for (auto f = p.description->fields.begin(); f != p.description->fields.end(); ++f) {
      const FieldInfo* field = cls.FindField(f.key());
      // A codec knows just the reason, so the place is added here. Exceptions of other types leave
      // Build unchanged.
      try {
        field->read(*p.component, f.value(), reader);
      } catch (const FieldValueError& e) {
        throw ContentError(file, p.node->path, cls.name + "." + f.key(), e.what());
      }
    }
  }
  return built;
}

}  // namespace engine
