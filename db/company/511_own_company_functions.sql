-- Company database: server functions of the own company's settings.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- Audit row of a change of the own company's turnover thresholds
-- (eu_cifra_afaceri) or VAT pro-rata (eu_prorata), written by the change's
-- own statement so that the two stand or fall together. The screen announces
-- the change just before writing it, in the session setting
-- yrk.actiune_eu_setari: a JSON object with the table ("tabela"), the row's
-- key as text ("cheie", an ISO date), "stergere" (true for a delete) and the
-- audit values data_actiune, actiune, emitent, eu_punct_lucru and obs. The
-- trigger's argument names the key column. A change nobody announced writes
-- no audit row; an announcement is used once.
-- ---------------------------------------------------------------------------
create or replace function o_trg_eu_setari_actiune()
returns trigger
language plpgsql as $$
declare
    a jsonb := nullif(current_setting('yrk.actiune_eu_setari', true), '')::jsonb;
    vcheie text;
begin
    if tg_op = 'DELETE' then
        vcheie := to_jsonb(old) ->> tg_argv[0];
    else
        vcheie := to_jsonb(new) ->> tg_argv[0];
    end if;
    if a is null
       or (a ->> 'tabela') is distinct from tg_table_name
       or (a ->> 'cheie') is distinct from vcheie
       or coalesce((a ->> 'stergere')::boolean, false) <> (tg_op = 'DELETE') then
        return null;
    end if;
    perform set_config('yrk.actiune_eu_setari', '', false);
    insert into actiuni_baza_date (data_actiune, actiune, emitent, eu_punct_lucru, obs)
    values ((a ->> 'data_actiune')::timestamp, cast(a ->> 'actiune' as varchar(50)), a ->> 'emitent',
            a ->> 'eu_punct_lucru', cast(a ->> 'obs' as varchar(50)));
    return null;
end;
$$;

create trigger eu_cifra_afaceri_actiune
    after insert or update or delete on eu_cifra_afaceri
    for each row execute function o_trg_eu_setari_actiune('data_schimbare_plafon');

create trigger eu_prorata_actiune
    after insert or update or delete on eu_prorata
    for each row execute function o_trg_eu_setari_actiune('data_prorata');
