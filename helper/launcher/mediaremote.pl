#!/usr/bin/perl
# Loads the Tavric library and hands it this process's main thread:
#   /usr/bin/perl mediaremote.pl <path of libtavric.so> <export>
# The export (orvo_stream or orvo_probe) never returns; the library ends the
# process with its own exit status. Nothing is written on standard output
# here: it belongs to the library.
use strict;
use warnings;
use DynaLoader;

my ($library, $export) = @ARGV;
if (!defined $library || !defined $export || @ARGV != 2) {
    print STDERR "usage: mediaremote.pl <library> <export>\n";
    exit 64;
}
if ($export !~ /\A(?:orvo_stream|orvo_probe)\z/) {
    print STDERR "mediaremote.pl: unknown export $export\n";
    exit 64;
}

my $handle = DynaLoader::dl_load_file($library, 0);
if (!$handle) {
    print STDERR "mediaremote.pl: cannot load $library: ", DynaLoader::dl_error(), "\n";
    exit 1;
}
my $symbol = DynaLoader::dl_find_symbol($handle, $export);
if (!$symbol) {
    print STDERR "mediaremote.pl: no $export in $library\n";
    exit 1;
}

# The exports take the arguments of an XSUB (interpreter, sub) and ignore them.
my $sub = DynaLoader::dl_install_xsub("main::$export", $symbol);
$| = 1;
&$sub();
exit 1; # not reached: the export ends the process itself
