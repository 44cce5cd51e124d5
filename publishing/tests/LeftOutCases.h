#pragma once

// Files of a course folder, by their path inside it, and whether an upload
// of the course sends them: what the clip editor and the writers leave
// behind next to names that only look like it.
struct LeftOutCase
{
    const char* path;
    bool sent;
};

inline constexpr LeftOutCase LEFT_OUT_CASES[] = {
    // Chapter copies of the clip editor, at any depth.
    {"001_backup/Flarebox/index.html", false},
    {"002_backup.tmp/a.bin", false},
    {"003.restore.tmp/a.bin", false},
    {"004.old/a.bin", false},
    {"deep/005_backup/a.bin", false},
    {"001_backup2/a.bin", true},
    {"a01_backup/a.bin", true},
    {"_backup.tmp/a.bin", true},
    {"006.older/a.bin", true},
    {"001/007.old", true},
    // Cut pieces, joins and unfinished recordings directly inside Flarebox/Data.
    {"001/Flarebox/Data/screen_0.mp4", false},
    {"001/Flarebox/Data/ppt_12.mp4", false},
    {"001/Flarebox/Data/screen.mp4.joining.mp4", false},
    {"001/Flarebox/Data/screen.mp4.tmp", false},
    {"001/Flarebox/Data/screen.mp4", true},
    {"001/Flarebox/Data/screen_1a.mp4", true},
    {"001/Flarebox/Data/ppt_.mp4", true},
    {"001/Flarebox/Data/a.joining.mp4.txt", true},
    {"001/Flarebox/Data/screen_0.mp4.txt", true},
    {"001/Flarebox/Data/more/screen_0.mp4", true},
    {"001/Flarebox/screen_0.mp4", true},
    {"001/Data/screen.mp4.tmp", true},
    // Temporaries of an interrupted atomic write, anywhere.
    {".courses.xml.a1B2c3", false},
    {"001/Flarebox/.index.html.Zz9Yy8", false},
    {".courses.xml.a1B2c", true},
    {".courses.xml.a-B2c3", true},
    {"courses.xml.a1B2c3", true},
    {".hidden", true},
};
