/*
 * Drives sliders and edit boxes inside a running scene and checks the values, events and label
 * states that result. Touches enter through the view as real ones would, while typed text is
 * delivered straight to the edit box's implementation. Listeners write what they hear into lists,
 * and the tests compare whole lists, so a missing, repeated or reordered event fails. The script
 * hook and the implementation factory are set on the class rather than on a box, so a test that
 * installs one has to clear it again.
 */
#include "support/EngineTest.h"

#include "engine/input/Control.h"
#include "engine/input/EditBox.h"
#include "engine/scene/NodeFactory.h"
#include "engine/sprites/Sprite.h"

using namespace engine;
using namespace enginetest;

namespace {

// Stands in for artwork where a size is enough. The slider test casts its thumb back to NodeRGBA
// to read the tint, so the type matters.
Node* sized(float w, float h) {
    NodeRGBA* n = NodeRGBA::create();
    n->setContentSize(Size(w, h));
    return n;
}

// Casts the sender without checking it, so it may be registered on sliders only.
class Events : public Object {
public:
    void changed(Object* sender, unsigned int event) {
        if (event == kControlEventValueChanged) values.push_back(static_cast<ControlSlider*>(sender)->getValue());
    }
    std::vector<float> values;
};

class ControlTest : public RunningSceneFixture {
protected:
    // Takes y from the bottom, as node positions do, and flips it for the view, which counts from
    // the top: 110 becomes 850. Every call uses touch id 1, so a test follows one finger at a
    // time.
    void touch(float x, float glY, TouchPhase phase) {
        director()->getOpenGLView()->injectTouch(1, x, 960 - glY, phase);
    }
};

TEST_F(ControlTest, SliderMapsLocationsToValuesWithinTheAllowedRange) {
    ControlSlider* s = ControlSlider::create(sized(200, 20), sized(200, 20), sized(20, 30));
    ASSERT_NE(nullptr, s);
    s->setAnchorPoint(Point(0, 0));
    s->setPosition(Point(100, 100));
    s->setMinimumValue(0);
    s->setMaximumValue(10);
    Events* events = new Events();
    s->addTargetWithActionForControlEvents(events, ENGINE_CONTROL_SELECTOR(Events::changed), kControlEventValueChanged);
    scene->addChild(s);
    // Halfway along the 200-point track is 100 / 200 * 10 = 5.
    EXPECT_FLOAT_EQ(5, s->valueForLocation(Point(100, 0)));
    s->setMaximumAllowedValue(8);
    // The location alone would give 9.5; the allowed maximum cuts it to 8.
    EXPECT_FLOAT_EQ(8, s->valueForLocation(Point(190, 0)));
    // Setting a value in code is held to the maximum of 10, not to the allowed maximum of 8 that
    // limits touches.
    s->setValue(25);  // clamped to the maximum
    EXPECT_FLOAT_EQ(10, s->getValue());
    EXPECT_FLOAT_EQ(200, s->getThumbSprite()->getPositionX());
    EXPECT_FLOAT_EQ(200, s->getProgressSprite()->getContentSize().width);

    // Drops whatever the calls above reported, leaving the events of the touch alone.
    events->values.clear();
    touch(150, 110, TouchPhase::Began);  // x 50 into the track
    EXPECT_TRUE(s->isSelected());
    EXPECT_EQ(Color3B(166, 166, 166), static_cast<NodeRGBA*>(s->getThumbSprite())->getColor());
    touch(400, 110, TouchPhase::Moved);  // past the end: held at the allowed maximum
    touch(400, 110, TouchPhase::Ended);
    EXPECT_FALSE(s->isSelected());
    EXPECT_EQ(kColorWhite, static_cast<NodeRGBA*>(s->getThumbSprite())->getColor());
    // Began, moved and ended report one value each, the last even though it is still 8. The first
    // is 50 / 200 * 10 = 2.5.
    ASSERT_EQ(3u, events->values.size());
    EXPECT_FLOAT_EQ(2.5f, events->values[0]);
    EXPECT_FLOAT_EQ(8, events->values[1]);
    EXPECT_FLOAT_EQ(8, events->values[2]);
    // A touch away from the slider is not taken.
    touch(100, 400, TouchPhase::Began);
    EXPECT_FALSE(s->isSelected());
    events->release();
}

TEST_F(ControlTest, ASpriteProgressPartIsCutNotStretched) {
    Sprite* progress = Sprite::create();
    // The offset 4, 8 must survive each change of value, or the bar would show another part of the
    // sheet.
    progress->setTextureRect(Rect(4, 8, 200, 12));  // the bar's place in its sheet
    ControlSlider* s = ControlSlider::create(sized(200, 20), progress, sized(20, 30));
    ASSERT_NE(nullptr, s);
    // Going up from 0.25 to 1 shows that the cut is taken from the full width of 200, not from the
    // 50 left by the previous value.
    for (float value : {0.25f, 1.0f, 0.0f}) {
        s->setValue(value);
        EXPECT_EQ(Rect(4, 8, 200 * value, 12), progress->getTextureRect()) << value;
        EXPECT_EQ(Size(200 * value, 12), progress->getContentSize()) << value;
    }
}

// The script hook writes to this same log, which is what makes the order between delegate and
// script visible.
class Recorder : public EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { log.push_back("began"); }
    void editBoxEditingDidEnd(EditBox*) override { log.push_back("ended"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { log.push_back("changed:" + text); }
    void editBoxReturn(EditBox*) override { log.push_back("return"); }
    Journal log;
};

TEST_F(ControlTest, EditBoxLabelsStartInItsColoursAndAScriptHandlerHearsEveryEvent) {
    EditBox* box = EditBox::create(Size(300, 50), sized(1, 1));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(kColorWhite, dynamic_cast<RGBAProtocol*>(box->getImpl()->getLabel())->getColor());
    EXPECT_EQ(Color3B(127, 127, 127), dynamic_cast<RGBAProtocol*>(box->getImpl()->getPlaceholderLabel())->getColor());

    Recorder r;
    box->setDelegate(&r);
    EditBox::setScriptHook([&](int handler, const char* event, EditBox* from) {
        EXPECT_EQ(box, from);
        r.log.push_back("script" + std::to_string(handler) + ":" + event);
    });
    // One session is opening the keyboard and delivering the input: delivery reports the change,
    // then the end, then the return.
    box->getImpl()->openKeyboard();
    box->getImpl()->deliverInput("hi");  // no handler yet: the delegate alone
    box->registerScriptEditBoxHandler(3);
    box->getImpl()->openKeyboard();
    box->getImpl()->deliverInput("ho");
    // In the second session the delegate hears each event just before the script does.
    EXPECT_EQ((Journal{"began", "changed:hi", "ended", "return", "began", "script3:began", "changed:ho",
                       "script3:changed", "ended", "script3:ended", "return", "script3:return"}),
              r.log);
    box->unregisterScriptEditBoxHandler();
    EXPECT_EQ(0, box->getScriptEditBoxHandler());
    // The hook captures locals of this test by reference, so it must not outlast them.
    EditBox::setScriptHook(nullptr);
}

TEST_F(ControlTest, EditBoxTapOpensAndInputArrivesThroughTheHook) {
    EditBox* box = EditBox::create(Size(300, 50), sized(1, 1));
    ASSERT_NE(nullptr, box);
    box->setAnchorPoint(Point(0, 0));
    box->setPosition(Point(50, 50));
    Recorder r;
    box->setDelegate(&r);
    box->setPlaceHolder("name");
    // The limit counts characters, not bytes: two Chinese characters and two letters fit, 8 bytes
    // in all, and the c is dropped.
    box->setMaxLength(4);
    scene->addChild(box);
    EXPECT_TRUE(box->getImpl()->getPlaceholderLabel()->isVisible());
    EXPECT_STREQ("name", dynamic_cast<LabelProtocol*>(box->getImpl()->getPlaceholderLabel())->getString());

    // The box spans 50 to 350 across and 50 to 100 up, so this tap falls inside.
    touch(60, 60, TouchPhase::Began);
    touch(60, 60, TouchPhase::Ended);
    EXPECT_TRUE(box->getImpl()->isEditing());
    box->getImpl()->deliverInput(
        "\xe4\xbd\xa0\xe5\xa5\xbd"
        "abc");  // two Chinese characters and three letters
    EXPECT_STREQ(
        "\xe4\xbd\xa0\xe5\xa5\xbd"
        "ab",
        box->getText());
    // The change is reported once, with the text already cut to the limit.
    EXPECT_EQ((Journal{"began",
                       "changed:\xe4\xbd\xa0\xe5\xa5\xbd"
                       "ab",
                       "ended", "return"}),
              r.log);
    EXPECT_FALSE(box->getImpl()->getPlaceholderLabel()->isVisible());
    EXPECT_TRUE(box->getImpl()->getLabel()->isVisible());

    box->setInputFlag(EditBoxInputFlag::Password);
    // Four bullets for four characters, although the text holds 8 bytes.
    EXPECT_STREQ("\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2",
                 dynamic_cast<LabelProtocol*>(box->getImpl()->getLabel())->getString());
    box->setText("");
    EXPECT_TRUE(box->getImpl()->getPlaceholderLabel()->isVisible());
    // A tap outside does not open it again.
    r.log.clear();
    touch(10, 10, TouchPhase::Began);
    touch(10, 10, TouchPhase::Ended);
    EXPECT_TRUE(r.log.empty());
}

TEST_F(ControlTest, EditBoxCountsEachMalformedPieceAsTheCharacterItShows) {
    EditBox* box = EditBox::create(Size(300, 50), sized(1, 1));
    ASSERT_NE(nullptr, box);
    scene->addChild(box);
    box->setMaxLength(3);
    // Stray continuation bytes show as one U+FFFD each: they count against
    // the limit and get a bullet each, like any character.
    box->getImpl()->deliverInput(
        "\x80\x80\x80\x80"
        "ab");
    // The limit is used up by three of the four stray bytes, so neither the fourth nor the letters
    // get in.
    EXPECT_STREQ("\x80\x80\x80", box->getText());
    // New input replaces the old text. The cut-short piece counts as one, a and b make three, and
    // the whole character at the end is dropped.
    box->getImpl()->deliverInput(
        "\xe4\xb8"
        "ab\xe4\xb8\xad");  // a cut-short character, two letters, one whole character
    EXPECT_STREQ(
        "\xe4\xb8"
        "ab",
        box->getText());
    box->setInputFlag(EditBoxInputFlag::Password);
    // Three bullets for 4 bytes: the two-byte piece gets a single one.
    EXPECT_STREQ("\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2",
                 dynamic_cast<LabelProtocol*>(box->getImpl()->getLabel())->getString());
}

TEST_F(ControlTest, ImplFactoryCanReplaceOnlyTheTextLabel) {
    struct Wrapping : EditBoxImpl {
        using EditBoxImpl::EditBoxImpl;
        bool initWithSize(const Size& size) override {
            // The base call has to come first, since the label used below must exist by then.
            if (!EditBoxImpl::initWithSize(size)) return false;
            m_pLabel->setContentSize(size);  // lays text out over the whole box
            return true;
        }
    };
    EditBox::setImplFactory([](EditBox* box) -> EditBoxImpl* { return new Wrapping(box); });
    EditBox* box = EditBox::create(Size(200, 80), nullptr);
    // Cleared before the assertion, which leaves the test on failure and would let the factory
    // build the boxes of later tests.
    EditBox::setImplFactory(nullptr);
    ASSERT_NE(nullptr, box);
    EXPECT_NE(nullptr, dynamic_cast<Wrapping*>(box->getImpl()));
    EXPECT_EQ(Size(200, 80), box->getImpl()->getLabel()->getContentSize());
    // The placeholder keeps its empty size: the override touched the text label alone.
    EXPECT_EQ(Size(), box->getImpl()->getPlaceholderLabel()->getContentSize());
    // Resizing the label doesn't move it: y stays at half the box height, 80 / 2 = 40.
    EXPECT_EQ(Point(5, 40), box->getImpl()->getLabel()->getPosition());
}

}  // namespace
