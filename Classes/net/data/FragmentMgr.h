// Hero fragments: materials whose id is above 9999, counted by fragment id
// (the id of the hero that enough of them build).
#pragma once

#include <map>

#include "shell/Subject.h"

namespace kelvo {

class MaterialConfig;
class NetHeroSynthetic;

struct FRAGMENT_INFO {
    int id;
    int count;
};

class CFragmentMgr : public Subject {
public:
    static CFragmentMgr* GetInstance();
    static void Release();
    // Empties the fragment map (login reset).
    void Reset();

    const std::map<int, FRAGMENT_INFO>& GetAllInfo() const { return m_fragments; }
    const FRAGMENT_INFO* GetInfo(int fragmentId) const;
    int GetInfoCount() const { return static_cast<int>(m_fragments.size()); }

    // The hero row's "debris_need"; 2147483647 without a library or row.
    int GetSyntheticNeed(int heroId) const;
    // True when the row is a fragment with a count above 0 (then kept in the
    // map); a fragment counted 0 or less leaves the map and answers false.
    bool ProcessAddMaterial(const MaterialConfig* row);

    void ReqSynthetic(int heroId);
    void OnSyntheticSuc();
    // Selects the hero in the gallery and opens its screen (scene 20).
    void PlaySyntheticEffect(int heroId);

private:
    CFragmentMgr();
    ~CFragmentMgr();
    CFragmentMgr(const CFragmentMgr&) = delete;
    CFragmentMgr& operator=(const CFragmentMgr&) = delete;

    int m_synthesisHeroId = 0;
    NetHeroSynthetic* m_synthetic;
    std::map<int, FRAGMENT_INFO> m_fragments;
};

}  // namespace kelvo
