#pragma once
// What a component or record header names to declare its registration, without the registry:
//
//   static void reflect(KindBuilder<Belt>& k);              // a component kind (engine/registry.h)
//   static void reflect(RecordBuilder<DelayEvent>& r);      // a record of fields (engine/codec.h)
//   template <> struct EnumNames<SliderType> { ... };       // an enumeration's names (engine/codec.h)
//
// The .cpp that defines `reflect` includes engine/registry.h and engine/codec.h (and the codec
// headers of the asset types among its fields); headers stay free of the registry and of the JSON
// library.

namespace jr {

template <class T>
class KindBuilder;

template <class Owner>
class FieldBuilder;

/// Builds the field list of a plain serialisable record.
template <class R>
using RecordBuilder = FieldBuilder<R>;

/// Enumerations shown to designers: specialise with the member names in value order 0..n-1,
///   template <> struct EnumNames<SliderType> {
///     static constexpr std::array<std::string_view, 3> names{"BGM", "音效", "灵敏度"};
///   };
/// Files store the name; a whole number is accepted on reading.
template <class E>
struct EnumNames;

}  // namespace jr
