// A character sheet: one picture cut into a grid of equal cells, a row per
// action and a column per frame. It shows one cell at a time and steps
// through the current action when its owner calls updateFrame or
// updateFrameReverse (no timer of its own). Positions work on an anchor
// inside the frame minus a fixed offset. Rendering thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "draw/qkSprite2D.h"
#include "math/qkVector.h"

namespace qk {

class qkRpgMakerSprite : public qkSprite2D {
public:
    // A loop value that never ends.
    static constexpr int kLoopForever = -2;

    qkRpgMakerSprite();
    ~qkRpgMakerSprite() override;

    // Autoreleased; null when the picture cannot be loaded or the grid is
    // refused: counts outside 1 to 255, a last action whose first cell does
    // not fit 8 bits, or cells under one pixel.
    static qkRpgMakerSprite* createWithFile(const char* path, int actions, int frames);
    // One action made of the cells first to last (inclusive, row by row from
    // the top-left) of a columns x rows grid. Also refused: columns or rows
    // below 1, first above last, last beyond the grid.
    static qkRpgMakerSprite* createWithFileEx(const char* path, int columns, int rows, int first, int last);
    bool initWithFile(const char* path, int actions, int frames);
    bool initWithFileEx(const char* path, int columns, int rows, int first, int last);

    // An action at or above the count is refused with an assertion; the
    // current action changes nothing.
    void changeAction(int action);
    // Clamped to the last frame; clears the finished flag.
    void gotoFrame(int frame);
    void updateFrame();
    void updateFrameReverse();
    // Passes still to play after this one (kLoopForever: endless); clears the finished flag.
    void setLoop(unsigned int passes);
    bool isFinish() const { return m_finished; }

    float getFrameWidth() const;
    float getFrameHeight() const;
    virtual void setOffsetPoint(float x, float y) { m_offset.set(x, y); }
    // Stores the anchor; the origin stays where it is.
    void setAnchorPoint(float x, float y) override { m_anchor.set(x, y); }
    float getX() const override;
    float getY() const override;
    void setPosition(float x, float y) override;

    // The first-cell index of the current action (action times frame count).
    int getAction() const { return m_action; }
    int getFrame() const { return m_frame; }
    int getActionCount() const { return m_actionCount; }
    int getFrameCount() const { return m_frameCount; }
    int getLoop() const { return m_loop; }
    // The region of a cell (action times frame count + frame), or null.
    qkTexture2DRegion* getFrameRegion(int index) const;

private:
    bool makeCells(engine::Texture2D* texture, int columns, int cellWidth, int cellHeight, int first, int count);
    // Shows region m_action + m_frame, keeping position and colour.
    void showFrame();
    void clearFrames();

    std::vector<qkTexture2DRegion*> m_frames;  // owned
    qkVector2 m_offset;
    qkVector2 m_anchor;
    uint8_t m_action;
    uint8_t m_frame;
    int32_t m_loop;
    bool m_finished;
    uint8_t m_actionCount;
    uint8_t m_frameCount;
};

}  // namespace qk
