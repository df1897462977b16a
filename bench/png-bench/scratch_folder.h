// The folder where the whole-path measures keep their input and output
// files for the length of a run.
#pragma once

#include <filesystem>

namespace bench {

// Made on first use under the system's temporary folder; removed with
// everything in it when the program ends.
const std::filesystem::path& ScratchFolder();

}  // namespace bench
