/*
 * Loads the agreement file into a scroll view, one label per paragraph, and wraps it in a dialog
 * with two buttons. AgreementScrollLayer builds the view and stacks the labels in it;
 * AgreementLayer creates that layer and adds its view as a child. Both buttons close the dialog
 * the same way and record no answer.
 */
#include "net/AgreementLayer.h"

#include "engine/input/ScrollView.h"
#include "engine/services/FileUtils.h"
#include "shell/text/Utility.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/UIMgr.h"
#include "text/qkTextLabel.h"

namespace kelvo {

std::vector<std::string> AgreementParagraphs(const std::string& text) {
    std::vector<std::string> paragraphs;
    // The carriage return goes before the empty test, so a blank CR LF line is dropped too:
    // "A\r\n\r\nB" gives "A" and "B". The text is passed as a C string, so it ends at the first
    // zero byte.
    for (std::string& line : StringSplit(text.c_str(), "\n")) {
        // A file saved with CR LF ends makes the same paragraphs.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) paragraphs.push_back(std::move(line));
    }
    return paragraphs;
}

// ---- text ----

AgreementScrollLayer* AgreementScrollLayer::create() { return CreateNode<AgreementScrollLayer>(); }

bool AgreementScrollLayer::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    m_pScrollView = AddToConfigScrollViewWithNoDelegate("Agreement_ScrollView");
    // Still a success, but without a view; the dialog tests getScrollView before adding it.
    if (!m_pScrollView) return true;
    UIMgr::GetInstance()->ManageTouchLayer(m_pScrollView, "Agreement_ScrollView", 0);

    std::vector<unsigned char> data;
    engine::FileUtils::shared().getFileData(kFile, &data);
    const std::string text(data.begin(), data.end());
    std::vector<qk::qkTextLabel*> labels;
    for (const std::string& line : AgreementParagraphs(text)) {
        qk::qkTextLabel* label = AddConfigTextLabel("Agreement_Paragraph", line.c_str());
        if (!label) continue;
        labels.push_back(label);
        // The sum is cut to a whole number at each step: heights 20.6 and 30.7 give 20, then 50.
        m_height = static_cast<int>(m_height + label->getContentSize().height);
    }
    const engine::Size size(m_pScrollView->getViewSize().width, static_cast<float>(m_height));
    m_pScrollView->setContentSize(size);
    setContentSize(size);
    // Positions count up from the bottom, so the first label goes at the full height and the total
    // must be known before any label is placed.
    int top = m_height;
    for (qk::qkTextLabel* label : labels) {
        NodePositionMove(label, engine::Point(0, static_cast<float>(top)));
        top = static_cast<int>(top - label->getContentSize().height);
    }
    // The head of the text in view.
    m_pScrollView->setContentOffset(engine::Point(0, m_pScrollView->getViewSize().height - m_height), false);
    return true;
}

// ---- dialog ----

AgreementLayer* AgreementLayer::create() { return CreateNode<AgreementLayer>(); }

bool AgreementLayer::init() {
    if (!QMyLayer::init()) return false;
    ApplyConfig("AgreementLayer");
    AddConfigNode("Agreement_Ok", ENGINE_MENU_SELECTOR(AgreementLayer::OnBtnOk));
    AddConfigNode("Agreement_Cancel", ENGINE_MENU_SELECTOR(AgreementLayer::OnBtnCancel));
    m_pText = AgreementScrollLayer::create();
    if (m_pText && m_pText->getScrollView()) addChild(m_pText->getScrollView());
    return true;
}

void AgreementLayer::OnBtnOk(engine::Object*) { close(false); }

void AgreementLayer::OnBtnCancel(engine::Object*) { close(false); }

}  // namespace kelvo
