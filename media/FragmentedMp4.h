#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <string>

// The crash-safe way both recorders write their MP4 files. While a recording
// runs, the muxer writes a fragment (its own small index and its media) every
// half second and hands it to the kernel at once, and the encoder holds at
// most about half a second of pictures, so the file being written plays up to
// about its last second whenever the program dies. At the stop, or
// at the next start after a crash, Finish copies the fragments' packets into
// the plain MP4 with the index in front that the courses have always had.
class CFragmentedMp4
{
public:
    // The longest a fragment is held in memory: what a crash loses besides
    // the pictures still inside the encoder.
    static constexpr int FRAGMENT_MICROSECONDS = 500000;

    enum class EFinish
    {
        Finished, // outputPath holds the media; the fragmented file is gone
        Empty,    // the fragmented file held no whole packet; it is gone
        Failed    // nothing changed, the fragmented file is kept
    };

    struct Result
    {
        EFinish status = EFinish::Failed;
        double seconds = 0.0; // the longest stream's end
        std::string error;    // what failed
    };

    // Sets the fragmenting options on a muxer context before its header is
    // written: format flags now, muxer options into options (for
    // avformat_write_header).
    static void PrepareMuxer(AVFormatContext* format, AVDictionary** options);

    // The libx264 settings (an "x264-params" text) that keep the encoder
    // from holding more than about half a second of pictures: a picture the
    // encoder still holds is lost in a crash like one never written. Slices
    // instead of whole-picture threads (each thread would hold one picture)
    // and a short look-ahead.
    static std::string LowDelayX264Params(int framesPerSecond);
    // Sets LowDelayX264Params on a libx264 encoder before it is opened
    // (other encoders are left alone).
    static void LimitEncoderDelay(AVCodecContext* encoder, int framesPerSecond);

    // Copies every whole packet of the fragmented file at fragmentedPath (also
    // one cut off by a crash) into outputPath as a plain MP4 with the index in
    // front, replacing an unfinished outputPath, and removes the fragmented
    // file. Timestamps, durations and metadata are copied as they are. A crash
    // during Finish leaves the fragmented file, so Finish can run again.
    static Result Finish(const std::string& fragmentedPath, const std::string& outputPath);

    // The name of Finish's intermediate file beside outputPath.
    static std::string IntermediatePath(const std::string& outputPath) { return outputPath + ".remux"; }
};
