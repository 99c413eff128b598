// Stateless copy helpers of the game records, mixed into the libraries.
#pragma once

namespace kelvo {

class BagDB;
class HeroDB;
class PVPListDB;

class GameCommonFun {
public:
    virtual ~GameCommonFun() = default;
    // Every instance field and the static row of b into a; nothing when
    // either is null.
    static void copyBagDB_BtoA(BagDB* a, const BagDB* b);
    // Every field of b into a; nothing when either is null.
    static void copyBtoA(HeroDB* a, const HeroDB* b);
    // Every field of the source room record into the destination.
    static void copyPvplistAtoB(PVPListDB* a, const PVPListDB* b);
};

}  // namespace kelvo
