// A rectangle of a texture in normalised texture coordinates: U runs left to
// right, V top to bottom over the picture (V = 0 is its first row). A pixel
// rectangle (x, y, width, height) from the picture's top-left corner gives
// U = x / texture width, V = y / texture height, U2 = (x + width) / texture
// width, V2 = (y + height) / texture height; a region stored rotated by 90
// degrees swaps width and height in U2 and V2. Rendering thread only.
//
// Pixel rectangles are integers, texture coordinates floats: the two
// setTexture and setRegion forms of four values are told apart by type.
#pragma once

#include <string>

#include "base/qkObject.h"

namespace engine {
class Texture2D;
}

namespace qk {

class qkTexture2DRegion : public qkObject {
public:
    qkTexture2DRegion();
    // The same texture (one more reference) and coordinates, not rotated.
    qkTexture2DRegion(const qkTexture2DRegion& other);
    qkTexture2DRegion& operator=(const qkTexture2DRegion&) = delete;
    ~qkTexture2DRegion() override;

    // Autoreleased; null when the set-up fails (no texture, no region).
    static qkTexture2DRegion* createWithTexture(engine::Texture2D* texture);
    static qkTexture2DRegion* createWithTexture(engine::Texture2D* texture, int x, int y, int width, int height);
    static qkTexture2DRegion* createWithTextureRegion(qkTexture2DRegion* region);
    static qkTexture2DRegion* createWithTextureRegion(qkTexture2DRegion* region, int x, int y, int width, int height);
    // The whole picture loaded through the texture cache; null when it cannot be loaded.
    static qkTexture2DRegion* createWithFile(const char* path);
    // A region over a new texture of zero bytes, width x height points
    // (times the content scale factor in pixels, sides raised to powers of
    // two where the device needs it); the region covers those pixels. Null
    // for a size of 0 or less.
    static qkTexture2DRegion* createWithSize(float width, float height);

    // Operations that take a texture answer false and do nothing for a null one.
    virtual bool setTexture(engine::Texture2D* texture);
    virtual bool setTexture(engine::Texture2D* texture, int x, int y, int width, int height, bool rotated);
    virtual bool setTexture(engine::Texture2D* texture, float u, float v, float u2, float v2);
    // False for a null region or one without a texture.
    virtual bool setTextureRegion(qkTexture2DRegion* region);
    // A sub-rectangle (pixels) of another region; a region flipped in its
    // texture counts from its own far edge.
    virtual bool setTextureRegion(qkTexture2DRegion* region, int x, int y, int width, int height);
    // Nothing without a texture.
    virtual bool setRegion(int x, int y, int width, int height, bool rotated);
    virtual bool setRegion(float u, float v, float u2, float v2);
    // The trimmed-frame bounds: always (0, 0, 1, 1).
    virtual void getOriRegion(float& x, float& y, float& width, float& height) const;
    // Moves U (and V) by the amount, kept inside (-1, 1) with the dividend's
    // sign; the region keeps its width in texture coordinates.
    virtual void scroll(float dx, float dy);
    virtual int getRegionWidth() const;
    virtual int getRegionHeight() const;

    qkObject* instanceOf(const std::string& name) override;
    std::string getClassName() const override;

    // Pixels: x and y by integer part, sizes rounded; false without a texture.
    bool getRegion(int& x, int& y, int& width, int& height) const;
    void getRegion(float& u, float& v, float& u2, float& v2) const;
    engine::Texture2D* getTexture() const { return m_texture; }
    bool isRotated() const { return m_rotated; }
    float getU() const { return m_U; }
    float getV() const { return m_V; }
    float getU2() const { return m_U2; }
    float getV2() const { return m_V2; }
    // x swaps U and U2, y swaps V and V2 (with a texture).
    void flip(bool x, bool y);

    // An autoreleased array of tile regions, rows from the top and columns
    // from the left; leftover pixels stay uncovered. A tile side of 0 or less
    // gives no tiles and 0 rows and columns.
    qkObjectArray<qkTexture2DRegion*>* split(int tileWidth, int tileHeight, int& rows, int& columns);
    static qkObjectArray<qkTexture2DRegion*>* split(engine::Texture2D* texture, int tileWidth, int tileHeight,
                                                    int& rows, int& columns);

protected:
    // Retains the new texture, then releases the old.
    void takeTexture(engine::Texture2D* texture);
    float textureWidth() const;
    float textureHeight() const;

    float m_U;
    float m_V;
    float m_U2;
    float m_V2;
    bool m_rotated;
    engine::Texture2D* m_texture;
};

}  // namespace qk
