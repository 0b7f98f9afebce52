#include "data/NV_ViewLink.h"

#include <atomic>

namespace data {

namespace {
// Read by workers that ask for a repaint, set once by the interface thread.
std::atomic<TViewLink*> gViewLink{nullptr};
}  // namespace

TViewLink* ViewLink() { return gViewLink.load(std::memory_order_acquire); }
void SetViewLink(TViewLink* link) { gViewLink.store(link, std::memory_order_release); }

}  // namespace data
