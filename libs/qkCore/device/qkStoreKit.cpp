/*
 * Answers store calls without doing any business: request, purchase and finish have empty bodies,
 * and only the identifier text is split and returned.
 */
#include "device/qkStoreKit.h"

namespace qk {

namespace {
qkStoreKit* s_shareStoreKit = nullptr;
}  // namespace

qkStoreKit* qkStoreKit::shareStoreKit() {
    if (!s_shareStoreKit) s_shareStoreKit = new qkStoreKit();
    return s_shareStoreKit;
}

void qkStoreKit::purgeShareStoreKit() {
    delete s_shareStoreKit;
    s_shareStoreKit = nullptr;
}

void qkStoreKit::requestProductsData(const std::vector<qkCString>&) {}

std::vector<qkCString> qkStoreKit::requestProductsData(const char* identifiers) {
    std::vector<qkCString> pieces;
    // Null or empty text gives an empty list; "a;b" gives "a" and "b".
    if (identifiers && *identifiers) pieces = qkCString(identifiers).split(";");
    requestProductsData(pieces);
    return pieces;
}

void qkStoreKit::buyProduct(const char*) {}

void qkStoreKit::finishTransaction(const char*) {}

}  // namespace qk
