#include "tapedeck/capture/MediaCounters.h"

void CMediaCounters::PacketDeleter::operator()(AVPacket* packet) const
{
    av_packet_free(&packet);
    --counters->m_packets;
}

CMediaCounters::Frame CMediaCounters::NewFrame()
{
    AVFrame* frame = av_frame_alloc();
    if (!frame)
        return nullptr;
    ++m_frames;
    return Frame(frame, [this](AVFrame* owned) {
        av_frame_free(&owned);
        --m_frames;
    });
}

CMediaCounters::Packet CMediaCounters::NewPacket()
{
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return Packet(nullptr, PacketDeleter{this});
    ++m_packets;
    return Packet(packet, PacketDeleter{this});
}
