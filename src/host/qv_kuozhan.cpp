/*
 * Resets a transform through its setters and returns the same reference for further use.
 */
#include "host/qv_kuozhan.h"

namespace jr {

Transform& QV_KuoZhan::Zero(Transform& t_transform) {
  t_transform.setPosition(Vector3::zero());
  t_transform.setEulerAngles(Vector3::zero());
  t_transform.setLocalScale(Vector3::one());
  return t_transform;
}

}  // namespace jr
