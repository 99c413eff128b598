/*
 * Makes image and label nodes through replaceable hooks kept in function-local statics. An
 * installed hook is asked first; without one, images and plain labels use the GL classes when a
 * context is current. Labels end as a TextNode when nothing else gave a node, so their text is
 * kept, while an image request can come back null.
 */
#include "engine/scene/NodeFactory.h"

#include "engine/gl/GLContext.h"
#include "engine/text/LabelTTF.h"
#include "engine/sprites/Sprite.h"

namespace engine {

namespace {
// Created on first use and never deleted, so the hook can be used during static initialisation and
// still while statics are being destroyed.
ImageLoader& imageLoader() {
    static ImageLoader* loader = new ImageLoader();
    return *loader;
}
LabelFactory& labelFactory() {
    static LabelFactory* factory = new LabelFactory();
    return *factory;
}
AtlasLabelFactory& atlasLabelFactory() {
    static AtlasLabelFactory* factory = new AtlasLabelFactory();
    return *factory;
}
}  // namespace

TextNode* TextNode::create(const char* text) {
    TextNode* t = new TextNode();
    t->init();
    t->setString(text);
    t->autorelease();
    return t;
}

void setImageLoader(ImageLoader loader) { imageLoader() = std::move(loader); }

void setLabelFactory(LabelFactory factory) { labelFactory() = std::move(factory); }

void setAtlasLabelFactory(AtlasLabelFactory factory) { atlasLabelFactory() = std::move(factory); }

Node* createImageNode(const char* file) {
    if (!file) return nullptr;
    if (imageLoader()) return imageLoader()(file);
    // With a GL context the drawing part shows pictures itself.
    if (hasCurrentGLContext()) return Sprite::create(file);
    return nullptr;
}

Node* createLabelNode(const char* text, const char* fontName, float fontSize) {
    // A factory that returns null leads straight to the TextNode below; LabelTTF is not tried
    // after it.
    if (labelFactory()) {
        if (Node* n = labelFactory()(text, fontName, fontSize)) return n;
    } else if (hasCurrentGLContext()) {
        if (Node* n = LabelTTF::create(text ? text : "", fontName ? fontName : "", fontSize)) return n;
    }
    return TextNode::create(text);
}

Node* createAtlasLabelNode(const char* text, const char* charMapFile, int itemWidth, int itemHeight, int startChar) {
    if (atlasLabelFactory()) {
        if (Node* n = atlasLabelFactory()(text, charMapFile, itemWidth, itemHeight, startChar)) return n;
    }
    return TextNode::create(text);
}

}  // namespace engine
