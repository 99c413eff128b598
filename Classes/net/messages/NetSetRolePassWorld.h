// "passWorld.pass.setRolePassWorld": reports a boss fight's damage or the
// player's give-up. Sent with flags 4, so the reply may follow a reconnect:
// it acts on the report it answers, and on the screen only while the scene
// the report was made on still runs.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetSetRolePassWorld : public NetFamily<> {
public:
    static constexpr const char* kRoute = "passWorld.pass.setRolePassWorld";

    // Registers the route.
    NetSetRolePassWorld();
    void ReportDamage(int damage);
    void ReportGiveUp();
    void netReceiveHandle(Json::Value& message) override;

protected:
    void onSuccess(Json::Value& reply) override;

private:
    void report(const Json::Value& body);
    // The scene of the last report, kept across replies (two reports in
    // flight come from one fight).
    NetScreenSlot m_reportScene;
};

}  // namespace kelvo
