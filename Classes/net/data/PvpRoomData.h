// The friend-room records of PvP: the open rooms and the members of the
// room the player is in.
#pragma once

#include <string>

#include "engine/base/Object.h"
#include "net/data/RecordObject.h"

namespace qk {
class qkAVLTree;
}

namespace kelvo {

class PVPListDB : public RecordObject {
public:
    virtual bool init() { return true; }
    static PVPListDB* create();

    int room_id = 0;
    int role_id = 0;
    int level = 0;
    int icon_id = 0;
    std::string role_name;
    std::string icon_pic;
    std::string room_name;
    std::string password;
};

// A text-keyed table of room records that owns them.
class PvpRecordTable {
public:
    PvpRecordTable();
    ~PvpRecordTable();
    PvpRecordTable(const PvpRecordTable&) = delete;
    PvpRecordTable& operator=(const PvpRecordTable&) = delete;
    bool set(const char* key, PVPListDB* record);
    bool addCopy(const char* key, const PVPListDB* record);
    PVPListDB* get(const char* key) const;
    qk::qkAVLTree* tree() const { return m_tree; }
    void setTree(qk::qkAVLTree* tree);

private:
    qk::qkAVLTree* m_tree;
};

// The open rooms, by the decimal room id.
class PVPRoomListData : public engine::Object {
public:
    virtual qk::qkAVLTree* getPvpRoomListTree() { return m_rooms.tree(); }
    bool setListData(const char* key, PVPListDB* record) { return m_rooms.set(key, record); }
    bool addListDataConfig(const char* key, const PVPListDB* record) { return m_rooms.addCopy(key, record); }
    PVPListDB* getListData(const char* key) const { return m_rooms.get(key); }

private:
    PvpRecordTable m_rooms;
};

// The current room's members, by "landlord" and "lodger".
class PVPRoomMember : public engine::Object {
public:
    virtual qk::qkAVLTree* getMemTree() { return m_members.tree(); }
    // Takes the tree in place of the one held (retained; null is ignored).
    virtual void setMemTree(qk::qkAVLTree* tree) { m_members.setTree(tree); }
    bool setMember(const char* name, PVPListDB* record) { return m_members.set(name, record); }
    bool addMemberConfig(const char* name, const PVPListDB* record) { return m_members.addCopy(name, record); }
    PVPListDB* getMember(const char* name) const { return m_members.get(name); }

private:
    PvpRecordTable m_members;
};

}  // namespace kelvo
