# shellcheck shell=bash
# bash completion for resunpack: switches before the first path, then the game folder and the
# output folder (only the game folder with -t; two game folders with --diff).

_resunpack()
{
    # bash splits a word at "=" (COMP_WORDBREAKS): "--png=scummvm" comes as --png, = and
    # scummvm. The words are joined back, so that it counts as the one switch it is.
    local -a words=()
    local i cword=0 glue=0
    for ((i = 0; i < ${#COMP_WORDS[@]}; i++)); do
        if ((i > 0)) && [[ ${COMP_WORDS[i]} == = && ${words[-1]} == --* ]]; then
            words[-1]+='='
            glue=1
        elif ((glue)); then
            words[-1]+=${COMP_WORDS[i]}
            glue=0
        else
            words+=("${COMP_WORDS[i]}")
        fi
        ((i == COMP_CWORD)) && cword=$((${#words[@]} - 1))
    done
    local cur=${words[cword]}
    local word paths=0 check=0
    for ((i = 1; i < cword; i++)); do
        word=${words[i]}
        if [[ $word == -* && $paths -eq 0 ]]; then
            [[ $word == -[tT] ]] && check=1
        else
            ((paths++))
        fi
    done
    if [[ $paths -eq 0 && ($cur == --png=* || $cur == --wav=*) ]]; then
        # What bash replaces is only the part after the "=".
        mapfile -t COMPREPLY < <(compgen -W 'scummvm' -- "${cur#--*=}")
        return
    fi
    if [[ $paths -eq 0 && $cur == -* ]]; then
        local switches='-t -v2 -v3 -q --diff --json --png --png=scummvm --source --wav
            --wav=scummvm --midi -h --help --version'
        mapfile -t COMPREPLY < <(compgen -W "$switches" -- "$cur")
        return
    fi
    if [[ $paths -lt $((2 - check)) ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
    fi
}
complete -F _resunpack resunpack
