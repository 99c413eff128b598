// The sort dialog every sortable list opens from its sort button: the sort
// types that suit the bag screen in use (by the storage state), the one
// saved for that screen marked, a choice re-sorting the list and saved as
// the user default "sortSetting_<state>". Also scene 39. Main thread only.
#pragma once

#include <string>

#include "engine/base/Object.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/QMyScene.h"

namespace qk {
class qkAVLTree;
}

namespace kelvo {

// A list the dialog sorts.
class SortDelegate {
public:
    virtual ~SortDelegate() = default;
    virtual int GetSortType() = 0;
    virtual void SortWithType(int sortType) = 0;
};

// The sort type of one entry, the entry's user object.
class SelectSort : public engine::Object {
public:
    explicit SelectSort(int sortType) : m_type(sortType) {}
    // Autoreleased.
    static SelectSort* create(int sortType);
    int getType() const { return m_type; }

private:
    int m_type;
};

class ZDNSortLayer : public QMyLayer {
public:
    static constexpr int kMaxEntries = 7;

    ~ZDNSortLayer() override;
    // Autoreleased, built for the game singleton's storage state now.
    static ZDNSortLayer* create();
    bool init() override;

    // The list to sort: retained (when it is an engine object) while the
    // dialog lives, so a list leaving under the dialog is still there.
    void setSortDelege(SortDelegate* delegate);
    SortDelegate* getSortDelege() const { return m_delegate; }

    // The type saved for the current storage state ("%d" of its user
    // default); the fallback when absent or not a number.
    static int GetSavedSortType(int fallback);
    // The label text of the type into GetText; a type without a label
    // leaves the text as it was.
    void GetCurString(int sortType);
    const std::string& GetText() const { return m_text; }

    // An entry: re-sorts by its type, saves the type, closes. Once.
    void ClickSortItem(engine::Object* sender);
    // Any other touch: re-sorts by the list's own type, saves nothing,
    // closes. Once.
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    int GetShownCount() const { return m_shown; }
    int GetSavedType() const { return m_saved; }
    const std::string& GetKey() const { return m_key; }
    // The sort type of entry i, or -1.
    int GetEntryType(int index) const;

private:
    // Keeps the layer to the end of the frame and answers false when it
    // has acted already.
    bool actOnce();
    void finish();

    SortDelegate* m_delegate = nullptr;
    engine::Object* m_delegateObject = nullptr;  // retained
    qk::qkAVLTree* m_entries = nullptr;          // index to SelectSort, retained
    int m_shown = 0;
    int m_saved = 0;
    std::string m_key;
    std::string m_text;
    bool m_acted = false;
};

// Scene 39: one sort dialog without a list; its taps save and close.
class ZDNSortScene : public QMyScene {
public:
    static ZDNSortScene* create();
    bool OnInit() override;
};

}  // namespace kelvo
