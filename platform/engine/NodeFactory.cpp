/*
 * Creates image and label nodes through callbacks installed at run time. Labels fall back to a
 * TextNode when no factory is installed or the factory answers null; an image without a loader has
 * no fallback and gives null.
 */
#include "NodeFactory.h"

namespace engine {

namespace {
// Allocated on first use and never deleted, so the callback can be installed or used during static
// initialisation and destruction alike.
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
} // namespace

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
    if (!file || !imageLoader()) return nullptr;
    return imageLoader()(file);
}

Node* createLabelNode(const char* text, const char* fontName, float fontSize) {
    if (labelFactory()) {
        if (Node* n = labelFactory()(text, fontName, fontSize)) return n;
    }
    // The fallback keeps the text alone; font name and size are dropped.
    return TextNode::create(text);
}

Node* createAtlasLabelNode(const char* text, const char* charMapFile, int itemWidth, int itemHeight, int startChar) {
    if (atlasLabelFactory()) {
        if (Node* n = atlasLabelFactory()(text, charMapFile, itemWidth, itemHeight, startChar)) return n;
    }
    return TextNode::create(text);
}

} // namespace engine
