#pragma once
// What this process holds right now, read from /proc: open descriptors, live threads,
// resident memory and the regular files among the open descriptors. For tests that check
// a run leaves nothing behind.

#include <cstdint>
#include <string>
#include <vector>

int descriptoresAbiertos();
int hilosVivos();
int64_t rssKiB();
// Targets of the open descriptors that are not sockets, pipes, devices or anonymous
// inodes: files and folders, "(deleted)" ones included.
std::vector<std::string> ficherosAbiertos();
