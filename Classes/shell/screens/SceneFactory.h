// Scenes by number: one table of the 61 ids with the class each stands for
// and its creator. A screen not built yet is a PlaceholderScene that shows its
// id and that class name; the change that lands a screen puts its creator in
// the table.
#pragma once

#include <string>

#include "shell/ui/QMyScene.h"

namespace qk {
class qkTextLabel;
}

namespace kelvo {

constexpr int kSceneIdCount = 61;

class CMySceneFactory {
public:
    using Creator = QMyScene* (*)();

    // A new autoreleased scene; null for 18, 40 and ids outside 0 to 60, and
    // when the id's creator answers null (its screen could not be built).
    static QMyScene* createScene(int id);
    // Puts a creator in place of the table's for an id that has a scene
    // (null: the table's again); false, nothing changed, for another id.
    static bool SetCreator(int id, Creator create);
    // The class the id stands for; null where createScene gives no scene.
    static const char* GetSceneClassName(int id);
};

class PlaceholderScene : public QMyScene {
public:
    static PlaceholderScene* create(int id, const char* className);
    // The base layout, then one label "<id> <class name>" at the layout's centre.
    bool OnInit() override;
    int GetSceneId() const { return m_nId; }
    const std::string& GetClassName() const { return m_className; }
    qk::qkTextLabel* GetLabel() const { return m_pLabel; }

private:
    int m_nId = -1;
    std::string m_className;
    qk::qkTextLabel* m_pLabel = nullptr;  // held by the layout node
};

}  // namespace kelvo
