// The bottom banner of a scene. The banner itself lives in the ads service,
// so it stays up across scene changes, and any later scene can take it down
// with NativeAdss::DestroyBanner() whether or not a NativeAdss still exists.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"

namespace skyhop {

class NativeAdss : public sky::Component {
 public:
  static inline sky::Ref<NativeAdss> instance;

  void onCreate() override;
  // Creates the banner, asks it to load and to show at once.
  void onStart() override;

  // Destroys the last banner any NativeAdss put up. Does nothing when there
  // is none or it is already gone. Needs no live component: call it as
  // NativeAdss::DestroyBanner().
  static void DestroyBanner();

  static void describe(sky::TypeBuilder<NativeAdss>& b);

 private:
  void destroyBannerOp() { DestroyBanner(); }
};

}  // namespace skyhop
