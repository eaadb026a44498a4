#!/usr/bin/env bash
# The sample movies: the 24 files of the movie table below the sample data, 12 MB at most in all.
#   sample_movies_test.sh <sample data>
set -u
data=$1
files=(movie/Common/LOGO_company_Low.wmv movie/Common/LOGO_company_High.wmv
       movie/Common/LOGO_series_Low.wmv movie/Common/LOGO_series_High.wmv
       QZ/movie/Common/op_Low.wmv QZ/movie/Common/op_High.wmv QZ/movie/Common/ed_Low.wmv QZ/movie/Common/ed_High.wmv
       QZ/movie/Strategy/MVS_01_Low.wmv QZ/movie/Strategy/MVS_01_High.wmv
       QZ/movie/Battle/MVS_00_Low.wmv QZ/movie/Battle/MVS_00_High.wmv
       movie/Battle/MVS_02_Low.wmv movie/Battle/MVS_02_High.wmv
       movie/Battle/MVJ_00_Low.wmv movie/Battle/MVJ_00_High.wmv movie/Battle/MVJ_01_Low.wmv movie/Battle/MVJ_01_High.wmv
       movie/Battle/MVI_MM.wmv movie/Battle/MVI_MF.wmv movie/Battle/MVI_FM.wmv movie/Battle/MVI_FF.wmv
       QZ/movie/Battle/MVS_03_Low.wmv QZ/movie/Battle/MVS_03_High.wmv)
total=0
for f in "${files[@]}"; do
  [ -s "$data/$f" ] || { echo "FAIL: $f is missing"; exit 1; }
  [ "$(head -c 4 "$data/$f" | od -An -tx1 | tr -d ' \n')" = "3026b275" ] || { echo "FAIL: $f is not an ASF file"; exit 1; }
  total=$((total + $(stat -c %s "$data/$f")))
done
[ "$total" -le $((12 * 1024 * 1024)) ] || { echo "FAIL: $total bytes of sample movies (12 MB at most)"; exit 1; }
echo "${#files[@]} sample movies, $total bytes"
