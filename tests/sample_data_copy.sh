# Sourced by the test scripts that run a program on the build's sample data set.
# copy_sample_data <sample-data> <folder>: a private copy a run may write into (its
# log, a file it removes). The large archives, which the programs only read, are
# linked instead of copied: the set holds some hundreds of megabytes of battle
# pictures, and a copy each run would cost more than many of the runs themselves.
copy_sample_data() {
    local from to
    from=$(cd "$1" && pwd) || return 1
    to=$2
    mkdir -p "$to" || return 1
    (cd "$from" &&
        find . -type d -exec mkdir -p "$to/{}" \; &&
        find . -type f -size -1024k -exec cp "{}" "$to/{}" \; &&
        find . -type f -size +1023k -exec ln -s "$from/{}" "$to/{}" \;)
}
