// The look the player wears: the hole skin and hero outfit the profile has chosen, read as sound
// values against the collection's content, and putting them on the scene's hole and hero.
//
// Reading: a chosen code that names no item of its kind, or an item not owned, reads as the
// kind's free look; an owned id the collection does not hold is no item at all. None of it is
// written back: a later version's items stay stored.
//
// Dressing is cosmetic: a skin swaps the model shown by the hole's visual; an outfit puts one
// node named "Outfit.<item id>" with a model under each of its pieces' bones (looked for by name
// under the hero) and takes the previous outfit's nodes away. Nothing there collides or weighs.
#pragma once

#include <string>

#include "flow/collection_catalog.h"

namespace engine {
class Node;
class Runtime;
}  // namespace engine
class PlayerProfile;

struct WornLook {
  const CollectionItem* skin = nullptr;
  const CollectionItem* outfit = nullptr;
};

// Whether the profile may wear `item`: bought, or free.
bool OwnsItem(const PlayerProfile& profile, const CollectionItem& item);
WornLook ReadWornLook(const PlayerProfile& profile, const CollectionCatalog& catalog);
// What in the profile's collection is out of range ("an unknown item Owned.x", "Owned.y holding
// 7", "Skin 9, which is no skin", "Outfit 103 ... not owned"), joined in one line, or empty. An
// Owned key holding anything but 1 counts as not owned.
std::string CollectionProblems(const PlayerProfile& profile, const CollectionCatalog& catalog);

// Shows `skin`'s model on the hole's visual node.
void DressHole(engine::Runtime& runtime, engine::Node& visual, const CollectionItem& skin);
// Hangs `outfit` on the hero `hero` (its bones are nodes under it, found by name); a bone that is
// missing is logged as an error naming the outfit and the bone, and that piece is left out.
void DressHero(engine::Runtime& runtime, engine::Node& hero, const CollectionItem& outfit);
