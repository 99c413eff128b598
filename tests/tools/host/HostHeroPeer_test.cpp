// The frames of the hero bag's run against the pomelo peer
// (res/host/hero-a-peer.txt, into KELVO_HOST_HERO_PEER_OUT): the bag of the
// peer's 37 cards after a real login, a card's favourite lock taken by the
// peer's reply, the mark in the bag after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostShots.h"

namespace {

TEST(HostHeroPeer, ThePeersStorageInTheBagAndALockFromItsReply) {
    const std::string folder = KELVO_HOST_HERO_PEER_OUT;
    const std::vector<hostshots::Shot> shots = hostshots::readIndex(folder);
    ASSERT_EQ(5u, shots.size());
    const int scenes[] = {17, 26, 26, 26, 26};
    for (size_t i = 0; i < shots.size(); ++i) EXPECT_EQ(scenes[i], shots[i].scene) << shots[i].name;
    // Cell c of row r centres at (118 + 102 c, 741 - 108 r). The peer's
    // cards by hero, each hero's team card first: row 0 holds hero 1's three
    // cards (element 1) and hero 2's first two (element 2), row 1 starts with
    // card 3 of hero 3 (element 3, team slot 1); card 4 (slot 2) is fourth.
    const std::vector<hostshots::Probe> probes = {
        {"bag", 118, 741, "hero_face1"},         // card 37, hero 1
        {"bag", 424, 741, "hero_face2"},         // card 26, hero 2
        {"bag", 118, 633, "hero_face3"},         // card 3, hero 3
        {"bag", 526, 201, "hero_face1"},         // the sixth row's last: card 22 of hero 10
        {"bag", 118, 673, "hero_inuse"},         // above card 3, in team slot 1
        {"bag", 424, 673, "hero_inuse"},         // above card 4, in team slot 2
        {"bag", 220, 673, "hero_bagbg"},         // and not above card 27
        {"bag", 560, 124, "hero_sortbtn"},       // the sort button
        {"bag", 80, 757, "hero_bagbg"},          // no favourite mark yet
        {"detail", 540, 800, "hero_unlockbtn"},  // card 37's toggle
        {"locked", 540, 800, "hero_lockbtn"},    // from the peer's reply
        {"marked", 80, 757, "hero_favorite"},    // back in the bag
        {"marked", 118, 741, "hero_face1"},      // the locked card still first
    };
    hostshots::expectProbes(folder, shots, hostshots::colourTable(), probes);
}

}  // namespace
