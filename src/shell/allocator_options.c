/* jemalloc reads its options from this symbol when the process first allocates: transparent huge pages
   for its memory and its own metadata, and one arena (the few threads that allocate each keep a cache, so
   more arenas would only spread the records over more pages). */
const char* malloc_conf = "thp:always,metadata_thp:always,narenas:1";
