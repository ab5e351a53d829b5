// Names of enum values for data files: specialise EnumTraits<E> with a `values` table.
#pragma once

#include <string_view>
#include <utility>

namespace prowl {

template <class E>
struct EnumTraits;  // static constexpr std::pair<E, std::string_view> values[] = {...};

}  // namespace prowl
