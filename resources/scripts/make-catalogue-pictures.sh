#!/usr/bin/env bash
# Draws the three pictures of the course catalogue's style sheet into
# resources/Template/Basic/model/images with ffmpeg's pixel expressions:
#   t.jpg    the blue band across the top of the page (tiled)
#   m_07.png the hairline under the course title and under each chapter row
#   m_03.png the round bullet in front of each chapter
# The pictures are committed; run this again only to change their look.
set -euo pipefail
cd "$(dirname "$0")/../Template/Basic/model/images"

draw() { ffmpeg -v error -y -f lavfi -i "$1" -frames:v 1 "${@:2}"; }

draw "color=s=16x39,format=rgb24,geq=r='54-26*Y/38':g='150-34*Y/38':b='226-32*Y/38'" -q:v 2 t.jpg
draw "color=s=1100x2,format=rgba,geq=r=206:g=214:b=224:a='255*min(1\,min(X\,W-1-X)/220)*(1-Y)'" m_07.png
draw "color=s=10x10,format=rgba,geq=r=20:g=140:b=218:a='255*clip(4.6-hypot(X-4.5\,Y-4.5)\,0\,1)'" m_03.png
