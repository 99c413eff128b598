// The map helpers of GameCommonFun: guide positions, Bezier points, point
// pictures and states.
#include "base/qkAvlTree.h"
#include "io/qkIniFile.h"
#include "net/data/IntegerObject.h"
#include "shell/GameCommonFun.h"
#include "shell/GameSingleton.h"

namespace kelvo {

namespace {
constexpr const char* kGuidePos = "ini/GuidePos.ini";
}  // namespace

void GameCommonFun::setIniPos(const char* section, engine::Point& point) {
    setIniPos(section, point, engine::Point(0, 0));
}

void GameCommonFun::setIniPos(const char* section, engine::Point& point, const engine::Point& offset) {
    // Read through the engine layer's ini file, as the guide positions are.
    qk::qkIniFile* ini = qk::qkIniFile::createWithFile(kGuidePos);
    const float x = ini && section ? ini->getItemFloat(section, "x", 0) : 0;
    const float y = ini && section ? ini->getItemFloat(section, "y", 0) : 0;
    point = engine::Point(x + offset.x, y + offset.y);
}

float GameCommonFun::bezierat(float a, float b, float c, float d, float t) {
    const float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

void GameCommonFun::getPointImg(int state, std::string& out) {
    switch (state) {
    case 1: out = "point_gray.png"; break;
    case 2: out = "point_yerrow.png"; break;
    case 3: out = "point_green.png"; break;
    default: break;
    }
}

int GameCommonFun::getPointCommonState(qk::qkAVLTree* tree, int id, int progress) {
    if (GameSingleton::shareGameSingleton()->getPassMax() == id) return 3;
    int value = 0;
    if (tree)
        if (auto* record = dynamic_cast<IntegerObject*>(tree->searchObject(std::to_string(id).c_str())))
            value = record->getValue();
    if (progress == value) return 2;
    return progress < value ? 3 : 1;
}

}  // namespace kelvo
