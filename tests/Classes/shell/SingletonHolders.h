// The game singleton's own holders, emptied: what a fresh library holds.
// Tests fill these in place of libraries of their own.
#pragma once

#include "base/qkAvlTree.h"
#include "net/data/CardMaterial.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/SceneData.h"
#include "net/data/SkillTree.h"
#include "net/data/SupportBag.h"
#include "shell/GameSingleton.h"

namespace shelltest {

// Everything below works on this one shared instance, so whatever a test puts in is what code
// asking the singleton will see.
inline kelvo::GameSingleton* game() { return kelvo::GameSingleton::shareGameSingleton(); }

// Hands out the singleton's own library, not a copy. Each call empties it again, also for
// references taken earlier, so call it before filling and not in between.
inline kelvo::HeroLib& freshHeroLib() {
    kelvo::HeroLib& lib = *game()->getHeroLib();
    lib.getTree()->clear();
    return lib;
}

// Clears the counts along with the rows, as they are kept apart from the table.
inline kelvo::CardMaterial& freshCardMaterial() {
    kelvo::CardMaterial& materials = *game()->getCardMaterial();
    materials.getMaterialInTable()->clear();
    materials.clearCounts();
    return materials;
}

inline kelvo::HeroStorageLib& freshHeroStorageLib() {
    kelvo::HeroStorageLib& storage = *game()->getHeroStorageLib();
    storage.heroTree->clear();
    return storage;
}

// Table and costs are separate trees, and both have to go for a fresh start.
inline kelvo::skillTree& freshSkillTree() {
    kelvo::skillTree& tree = *game()->getSkillTree();
    tree.getSkillTable()->clear();
    tree.getSkillCost()->clear();
    return tree;
}

inline kelvo::SceneData& freshSceneData() {
    kelvo::SceneData& scene = *game()->getSceneData();
    scene.getPassIdTree()->clear();
    return scene;
}

// Empties the tree of support heroes only.
inline kelvo::SupportBag& freshSupportBag() {
    kelvo::SupportBag& bag = *game()->getSupportBag();
    bag.getSupportHeroTree()->clear();
    return bag;
}

}  // namespace shelltest
