#pragma once
// A file written by the SDK (download, recording, converted clip) carries this after its final
// name until it is complete. Only the client's programs use it, so the client's start-up can
// clear what an interrupted run left without touching other programs' "*.part" files.
namespace qvemu {

constexpr char kPartialSuffix[] = ".velkor-part";

} // namespace qvemu
