// The gallery manager's answers to the gallery messages until it lands:
// recorded.
#include <json/value.h>

#include "shop/GalleryMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void CGalleryMgr::OnReceiveCollectStatusInfo(const Json::Value& reply) {
    stubs::record("CGalleryMgr::OnReceiveCollectStatusInfo", stubs::jsonText(reply));
}

void CGalleryMgr::OnReceiveGetRewardSuccess(int landId) {
    stubs::record("CGalleryMgr::OnReceiveGetRewardSuccess", landId);
}

void CGalleryMgr::OnReceiveActiveCardSuccess(int index) {
    stubs::record("CGalleryMgr::OnReceiveActiveCardSuccess", index);
}

}  // namespace kelvo
