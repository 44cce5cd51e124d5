#!/usr/bin/env bash
# Makes a library of three single-chapter courses to try the recorder's course
# list by hand: the course folders from the built templates (a chapter 001
# each, with an empty presentation) in a save folder, and courses.xml in the
# recorder's data folder listing them (not published, published, changed).
#   scripts/make-sample-courses.sh [build folder] [save folder]
# An existing courses.xml is kept unless FORCE=1.
set -euo pipefail

build=${1:-build}
save=${2:-$HOME/TavroSamples}
template="$build/bin/Template"
if [ ! -d "$template/Basic" ] || [ ! -d "$template/Course" ]; then
  echo "no course templates in $template: build first" >&2
  exit 1
fi
data="${XDG_DATA_HOME:-$HOME/.local/share}/Tavro"
library="$data/courses.xml"
if [ -e "$library" ] && [ "${FORCE:-0}" != 1 ]; then
  echo "$library exists; FORCE=1 replaces it" >&2
  exit 1
fi
mkdir -p "$data" "$save/单章节"

xml='<?xml version="1.0" encoding="GB2312"?>\n<CourseList>\n\t<SingCourseList>\n'
status=0
for name in "勾股定理" "二次函数 图像" "光的折射"; do
  course="$save/单章节/$name"
  mkdir -p "$course/001"
  cp -a "$template/Basic/." "$course/"
  cp -a "$template/Course/." "$course/001/"
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<presentation><properties><title><![CDATA[%s]]></title></properties><slides/></presentation>\n' \
    "$name" >"$course/001/Flarebox/Data/tavroPresentation.xml"
  url=""
  [ "$status" -ne 0 ] && url="http://share.example/$status"
  xml+="\t\t<Course>\n\t\t\t<Name>$name</Name>\n\t\t\t<Path>$course</Path>\n\t\t\t<Status>$status</Status>\n"
  xml+="\t\t\t<PublishURL>$url</PublishURL>\n\t\t</Course>\n"
  status=$((status == 0 ? 3 : 4))
done
xml+='\t</SingCourseList>\n\t<MultiCourseList/>\n</CourseList>\n'
printf '%b' "$xml" | iconv -f UTF-8 -t GB18030 >"$library"
echo "three courses in $save/单章节, listed in $library"
