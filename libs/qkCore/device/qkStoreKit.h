// The store-purchase facade of the engine layer. On this platform it buys
// nothing: payments are unavailable and requests are ignored. The game's real
// purchases go through the channel kit of the Java side.
#pragma once

#include <vector>

#include "base/qkCString.h"

namespace qk {

// Receiver of store results; the facade never calls it on this platform.
class qkPaymentDelegate {
public:
    virtual ~qkPaymentDelegate() = default;
};

class qkStoreKit {
public:
    static qkStoreKit* shareStoreKit();
    static void purgeShareStoreKit();
    qkStoreKit(const qkStoreKit&) = delete;
    qkStoreKit& operator=(const qkStoreKit&) = delete;

    // Not owned; may be null.
    void setDelegate(qkPaymentDelegate* delegate) { m_delegate = delegate; }
    qkPaymentDelegate* getDelegate() const { return m_delegate; }
    void setDebugMode(bool flag) { m_debugMode = flag; }
    bool isDebugMode() const { return m_debugMode; }

    // Always false here.
    bool canMakePayments() const { return false; }
    // Do nothing here. The text form splits at ';' and passes the pieces on;
    // it answers the identifiers it passed (for callers and tests).
    void requestProductsData(const std::vector<qkCString>& identifiers);
    std::vector<qkCString> requestProductsData(const char* identifiers);
    void buyProduct(const char* identifier);
    void finishTransaction(const char* identifier);

private:
    qkStoreKit() = default;
    bool m_debugMode = false;
    qkPaymentDelegate* m_delegate = nullptr;
};

}  // namespace qk
