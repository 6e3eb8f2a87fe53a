// Small compound files made byte by byte for the source checks: a root
// storage of up to three streams, each under the mini stream's cutoff.
#pragma once

#include <string>
#include <utility>
#include <vector>

using TStreams = std::vector<std::pair<std::string, std::string>>;  // name, content

// The file's bytes: version 3, 512-byte sectors, the streams in the mini
// stream, the directory a valid binary tree of them.
std::string CompoundFileBytes(TStreams streams);

// What an encrypted OOXML package is made of, with stand-in contents.
std::string EncryptedPackageBytes();
