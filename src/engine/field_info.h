#pragma once
// One serialised field of a component kind or record, and the builder of a record's field list.
// Building a field list names Codec<F> for each field type; the .cpp that does it (the one defining
// `reflect`) includes engine/codec.h, where the codecs are, and the codec headers of its asset types.

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/json_fwd.h"

namespace jr {

class LoadContext;
class SaveContext;

template <class T, class Enable = void>
struct Codec;  // no codec for this field type: specialise Codec<T> or use a supported type

/// One serialised field of a component kind or record.
template <class Owner>
struct FieldInfoT {
  std::string name;
  std::function<Json(const Owner&, SaveContext&)> save;
  std::function<void(Owner&, const Json&, LoadContext&)> load;
};

/// Builds the field list of a plain serialisable record (`static void reflect(RecordBuilder<R>&)`).
template <class Owner>
class FieldBuilder {
 public:
  explicit FieldBuilder(std::vector<FieldInfoT<Owner>>& fields) : fields_(fields) {}

  template <class C, class F>
  FieldBuilder& field(std::string name, F C::*member) {
    static_assert(std::is_base_of_v<C, Owner> || std::is_same_v<C, Owner>);
    fields_.push_back({std::move(name),
                       [member](const Owner& o, SaveContext& ctx) { return Codec<F>::save(static_cast<const C&>(o).*member, ctx); },
                       [member](Owner& o, const Json& j, LoadContext& ctx) { Codec<F>::load(static_cast<C&>(o).*member, j, ctx); }});
    return *this;
  }

 private:
  std::vector<FieldInfoT<Owner>>& fields_;
};

}  // namespace jr
