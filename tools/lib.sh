# Shell helpers of the tools and of the tests' X sessions; source it (bash).

# start_private_xvfb <display file> <geometry> [<log file>]: a private X server on a display
# number of its own choosing (written to <display file>), without TCP; sets xvfb_pid and exports
# DISPLAY. Fails when the server has not come up within ten seconds.
start_private_xvfb() {
    local display_file=$1 geometry=$2 log=${3:-/dev/null}
    Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$display_file" 2>"$log" &
    xvfb_pid=$!
    local _
    for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
    [ -s "$display_file" ] || return 1
    export DISPLAY=":$(head -n 1 "$display_file")"
}

# cached_build <cache folder> <build function> [arguments...]: builds something once per
# machine into <cache folder>/install and prints that prefix on the last line. The build
# function gets the build folder, the prefix and the arguments; it runs under the cache's lock,
# so that parallel callers wait for one build, and a finished build (the prefix's .complete)
# is reused as it is. The build folder is removed afterwards.
cached_build() {
    local cache=$1 build_step=$2
    shift 2
    local prefix="$cache/install"
    if [ ! -f "$prefix/.complete" ]; then
        mkdir -p "$cache"
        exec 9>"$cache/.lock"
        flock 9
        if [ ! -f "$prefix/.complete" ]; then
            rm -rf "$cache/build" "$prefix"
            "$build_step" "$cache/build" "$prefix" "$@"
            rm -rf "$cache/build"
            touch "$prefix/.complete"
        fi
        exec 9>&-
    fi
    echo "$prefix"
}
