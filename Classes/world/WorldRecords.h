// Small per-player records of the world screens the game singleton owns:
// the matched PvP opponent, the device location (its own header) and the
// remembered map positions. Each grows with the screen that fills it.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "world/CellPhoneLocation.h"

namespace qk {
class qkAVLTree;
}

namespace kelvo {

// The rival of a relaxed or qualifying match, as the match push describes
// it: heroes by the decimal slot id.
class EnemyInfo : public engine::Object {
public:
    EnemyInfo();
    ~EnemyInfo() override;
    EnemyInfo(const EnemyInfo&) = delete;
    EnemyInfo& operator=(const EnemyInfo&) = delete;

    void setLat(const std::string& text) { m_lat = text; }
    void setAreaInfo(const std::string& text) { m_areaInfo = text; }
    void setEnemyName(const std::string& text) { m_enemyName = text; }
    void setEnemyLevel(const std::string& text) { m_enemyLevel = text; }
    const std::string& getLat() const { return m_lat; }
    const std::string& getAreaInfo() const { return m_areaInfo; }
    const std::string& getEnemyName() const { return m_enemyName; }
    const std::string& getEnemyLevel() const { return m_enemyLevel; }

    virtual qk::qkAVLTree* getEnemyTree() { return m_enemyTree; }
    // Retains the new tree and releases the old one.
    virtual void setEnemyTree(qk::qkAVLTree* tree);

private:
    qk::qkAVLTree* m_enemyTree;
    std::string m_lat;
    std::string m_areaInfo;
    std::string m_enemyName;
    std::string m_enemyLevel;
};

// The area entered from the world map and where the map stood, for the
// re-entry after a fight.
class AreaPosRecord : public engine::Object {
public:
    int page = 1;
    engine::Point offset;    // brings the area to the window centre
    engine::Point worldPos;  // the map before the zoom
    engine::Point areaPos;
    int tag = 0;  // the area's scene id
};

// A flag as an engine object, for the intent registry.
class BoolObject : public engine::Object {
public:
    explicit BoolObject(bool value = false) : m_value(value) {}
    // Autoreleased.
    static BoolObject* create(bool value) {
        BoolObject* object = new BoolObject(value);
        object->autorelease();
        return object;
    }
    bool getValue() const { return m_value; }

private:
    bool m_value;
};

}  // namespace kelvo
