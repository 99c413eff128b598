// The user agreement as a scrolling text dialog, read from
// "ini/UserAgreement.ini". No screen opens it: registration opens the
// agreement as a web page instead. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "shell/ui/QMyLayer.h"

namespace kelvo {

// The paragraphs of the agreement text: its lines (split at line feeds), each
// without a trailing carriage return, empty lines left out.
std::vector<std::string> AgreementParagraphs(const std::string& text);

// The text: the container of the configured scroll view, a label per
// paragraph stacked from the top.
class AgreementScrollLayer : public QMyLayer {
public:
    static constexpr const char* kFile = "ini/UserAgreement.ini";
    static AgreementScrollLayer* create();
    bool init() override;
    // The view that holds this layer (the dialog holds the view).
    virtual engine::ScrollView* getScrollView() const { return m_pScrollView; }
    // The summed label heights, each truncated.
    int GetTextHeight() const { return m_height; }

private:
    engine::ScrollView* m_pScrollView = nullptr;
    int m_height = 0;
};

// The modal dialog: the text and two buttons, each of which only closes it.
class AgreementLayer : public QMyLayer {
public:
    static AgreementLayer* create();
    bool init() override;
    void OnBtnOk(engine::Object* sender);
    void OnBtnCancel(engine::Object* sender);
    AgreementScrollLayer* GetTextLayer() const { return m_pText; }

private:
    AgreementScrollLayer* m_pText = nullptr;  // held by its view
};

}  // namespace kelvo
