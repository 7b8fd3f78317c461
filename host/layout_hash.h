// A number that changes with the size and the place of every field of the structures that two
// builds share, so that a program never reads another build's memory by the wrong layout: two
// fields of equal size that swap places change it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace host {

// FNV-1a over the figures, sizes and offsets alike.
constexpr std::uint32_t layoutHash(std::uint32_t seed, std::initializer_list<std::size_t> figures) {
    std::uint32_t hash = 2166136261u ^ seed;
    for (const std::size_t figure : figures) {
        hash ^= static_cast<std::uint32_t>(figure);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace host
