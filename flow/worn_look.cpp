/*
 * Resolves the stored skin and outfit codes to catalog items, reports stored values that do not
 * fit, and applies items to scene nodes. Reading and reporting share the same key choice and
 * ownership test, and neither writes to the profile. Dressing takes an item directly and does not
 * check ownership, so callers normally pass what ReadWornLook returns. Outfit nodes are recognised
 * by their name prefix alone, which links one DressHero call to the next.
 */
#include "flow/worn_look.h"

#include <variant>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/effects/mesh_renderer.h"
#include "engine/loop/runtime.h"
#include "engine/mesh/model.h"
#include "engine/scene/node.h"
#include "flow/player_profile.h"

namespace {

const char* WornChosenKey(CollectionItem::Kind kind) {
  return kind == CollectionItem::Kind::kSkin ? PlayerProfile::kSkinKey : PlayerProfile::kOutfitKey;
}

const CollectionItem& WornSoundChoice(const PlayerProfile& profile,
                                      const CollectionCatalog& catalog, CollectionItem::Kind kind) {
  // An absent choice gives code 0, which is looked up like any other code before the default is
  // used.
  const CollectionItem* item = catalog.FindCode(kind, profile.chosen(WornChosenKey(kind)));
  if (item && OwnsItem(profile, *item)) return *item;
  return catalog.Default(kind);
}

// Searches depth first, without testing the starting node. When names repeat, a match deep under
// an earlier child wins over a later direct child.
engine::Node* FindNamedUnder(engine::Node& node, const std::string& name) {
  for (std::size_t i = 0; i < node.child_count(); ++i) {
    engine::Node* child = node.child(i);
    if (child->name() == name) return child;
    if (engine::Node* found = FindNamedUnder(*child, name)) return found;
  }
  return nullptr;
}

// Does not look below a node that matches, so an outfit node nested in another is not listed
// separately.
void CollectOutfitNodes(engine::Node& node, std::vector<engine::Node*>& out) {
  for (std::size_t i = 0; i < node.child_count(); ++i) {
    engine::Node* child = node.child(i);
    if (child->name().rfind("Outfit.", 0) == 0)
      out.push_back(child);
    else
      CollectOutfitNodes(*child, out);
  }
}

}  // namespace

bool OwnsItem(const PlayerProfile& profile, const CollectionItem& item) {
  // A free item needs no Owned key, so it is wearable on an empty profile.
  return item.price == 0 || profile.owns(item.id);
}

WornLook ReadWornLook(const PlayerProfile& profile, const CollectionCatalog& catalog) {
  // Both pointers are set, and they refer to the catalog's items, so the catalog must outlive the
  // result.
  return {&WornSoundChoice(profile, catalog, CollectionItem::Kind::kSkin),
          &WornSoundChoice(profile, catalog, CollectionItem::Kind::kOutfit)};
}

std::string CollectionProblems(const PlayerProfile& profile, const CollectionCatalog& catalog) {
  std::vector<std::string> problems;
  const std::string prefix = PlayerProfile::kOwnedPrefix;
  for (const auto& [key, value] : profile.store().Entries()) {
    if (key.rfind(prefix, 0) != 0) continue;
    const int* flag = std::get_if<int>(&value);
    // The value is judged before the id, so a key gives at most one problem: an unknown item
    // holding 7 is reported only for the 7.
    if (!flag || *flag != 1)
      problems.push_back(key + " holding " +
                         (flag ? std::to_string(*flag) : std::string("a fraction")) +
                         " (1 marks an item owned)");
    else if (!catalog.Find(key.substr(prefix.size())))
      problems.push_back("an unknown item " + key);
  }
  for (auto kind : {CollectionItem::Kind::kSkin, CollectionItem::Kind::kOutfit}) {
    const char* key = WornChosenKey(kind);
    // A choice not yet made is no problem, though chosen() would read it as code 0.
    if (!profile.store().HasKey(key)) continue;
    const int code = profile.chosen(key);
    const CollectionItem* item = catalog.FindCode(kind, code);
    const char* what = kind == CollectionItem::Kind::kSkin ? "skin" : "outfit";
    if (!item)
      problems.push_back(std::string(key) + " " + std::to_string(code) + ", which is no " + what);
    else if (!OwnsItem(profile, *item))
      problems.push_back(std::string(key) + " " + std::to_string(code) + " (" + item->id +
                         "), which is not owned");
  }
  std::string line;
  for (const std::string& problem : problems)
    line += (line.empty() ? "" : ", ") + problem;
  return line;
}

void DressHole(engine::Runtime& runtime, engine::Node& visual, const CollectionItem& skin) {
  auto* renderer = visual.Get<engine::MeshRenderer>();
  if (!renderer) return;
  renderer->set_model(runtime.assets().Load<engine::Model>(skin.model));
}

void DressHero(engine::Runtime& runtime, engine::Node& hero, const CollectionItem& outfit) {
  const std::string name = "Outfit." + outfit.id;
  std::vector<engine::Node*> worn;
  CollectOutfitNodes(hero, worn);
  // Every outfit node must carry this outfit's name, and there must be at least one; a mix of two
  // outfits is rebuilt. An outfit hung with a piece missing also counts as worn, so its missing
  // bone is not logged again on a repeat call.
  bool already = !worn.empty();
  for (engine::Node* node : worn)
    already = already && node->name() == name;
  if (already) return;
  // The nodes were gathered beforehand, so removing them cannot disturb the walk over the tree.
  for (engine::Node* node : worn) {
    node->SetActive(false);
    runtime.scene().Destroy(node);
  }
  for (const OutfitPiece& piece : outfit.pieces) {
    engine::Node* bone = FindNamedUnder(hero, piece.bone);
    if (!bone) {
      runtime.log().Error("look: outfit \"" + outfit.id + "\" hangs a piece on bone \"" +
                          piece.bone + "\", which the hero \"" + hero.name() +
                          "\" lacks; that piece is left out (name one of the hero's nodes)");
      continue;
    }
    // The name must keep the "Outfit." prefix and the id: the next call finds the node by the
    // prefix and compares the whole name to decide whether to rebuild.
    engine::Node* node = bone->CreateChild(name);
    auto* renderer = node->AddComponent<engine::MeshRenderer>();
    renderer->set_model(runtime.assets().Load<engine::Model>(piece.model));
    renderer->casts_shadows_ = true;
  }
}
