# shellcheck shell=bash
# bash completion for resunpack: switches before the first path, then the game folder and the
# output folder (only the game folder with -t; two game folders with --diff).

_resunpack()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local i word paths=0 check=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word == -* && $paths -eq 0 ]]; then
            [[ $word == -[tT] ]] && check=1
        else
            ((paths++))
        fi
    done
    if [[ $paths -eq 0 && $cur == -* ]]; then
        local switches='-t -v2 -v3 --diff --json --png --png=scummvm --help --version'
        mapfile -t COMPREPLY < <(compgen -W "$switches" -- "$cur")
        return
    fi
    if [[ $paths -lt $((2 - check)) ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
    fi
}
complete -F _resunpack resunpack
