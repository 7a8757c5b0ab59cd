# Loaded into every perl of a sanitize run (scripts/sanitize sets PERL5OPT).
# The now-playing helper child is perl loading libtavric.so, built with the
# sanitizers: their runtime must come first in such a process, so that perl
# starts itself again with the runtime preloaded. No other process of the
# run gets the preload (the servers and tools the tests start run as
# Debian ships them), and not the child's own children either.
package SanitizerPreload;
use strict;
use warnings;

BEGIN {
    my $runtime = $ENV{ORVO_SANITIZER_RUNTIME};
    if (defined $runtime && grep { m{/libtavric\.so$} } @ARGV) {
        if (($ENV{LD_PRELOAD} // '') ne $runtime) {
            $ENV{LD_PRELOAD} = $runtime;
            exec { $^X } $^X, $0, @ARGV or die "sanitize: cannot start $^X again: $!\n";
        }
        delete $ENV{LD_PRELOAD};
    }
}

1;
