#pragma once
// Where the game's random choices get their generators. Each user keeps its own generator, seeded
// from one sequence per process: a start draws that sequence's seed from the system, a scripted run
// (the autoplay tool, tests) sets it, so the same script plays the same game every time.
#include <cstdint>
#include <random>

namespace engine {

// Restarts the seed sequence; generators made after it follow from `seed` alone.
void SeedRandom(std::uint32_t seed);

// A generator for one user of random choices, seeded from the sequence. Safe from any thread.
std::mt19937 NewRandomGenerator();

} // namespace engine
