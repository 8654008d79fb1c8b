// The record of one character skin, authored under assets/data/players/.
#pragma once

#include <string>

#include "platform/data_asset.h"
#include "platform/reflect.h"

namespace skyhop {

class PlayerS : public sky::DataAsset {
 public:
  std::string name;
  float speed = 0.0f;
  float Jump_Force = 0.0f;
  std::string Job;

  static void describe(sky::TypeBuilder<PlayerS>& b) {
    b.field("name", &PlayerS::name)
        .field("speed", &PlayerS::speed)
        .field("Jump_Force", &PlayerS::Jump_Force)
        .field("Job", &PlayerS::Job);
  }
};

}  // namespace skyhop
