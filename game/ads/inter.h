// A full-screen interstitial: loaded when the scene starts, shown from a
// button.
#pragma once

#include <memory>

#include "platform/ads.h"
#include "platform/component.h"
#include "platform/reflect.h"

namespace skyhop {

class Inter : public sky::Component {
 public:
  void onStart() override;
  // Bound to a button. Shows nothing if the ad has not loaded.
  void ShowAd();

  sky::Interstitial* ad() const { return myAd.get(); }
  static void describe(sky::TypeBuilder<Inter>& b);

 private:
  void ReklamCall();
  std::shared_ptr<sky::Interstitial> myAd;
};

}  // namespace skyhop
