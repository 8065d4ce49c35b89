// The interface sounds that the screens and the formation queue.
#pragma once

constexpr const char* kDecideSound = "se_perc_05_50-3.ogg";  // an accepted click
constexpr const char* kRefuseSound = "se_perc_01_50-6.ogg";  // a refused command

// Queues the forced play of a sound, by its file name, on the main queue.
void QueueSound(const char* name);
