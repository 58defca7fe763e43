-- A type that moves money, by its class however typed ('financiar',
-- 'Financiar ') or by any payment or collection flag (the sundry ones,
-- plata_debcred and incasare_debcred, among them), always names the side of
-- the partner's account it moves.
-- Transforms: tip_doc. A class that reads 'Financiar' but for its case or
-- blanks is written 'Financiar', as every reader compares it. A type now
-- found to move money without a side gets the side its bank and cash flags
-- mean where they mean one: one that pays (plata_b, plata_c) and does not
-- collect 'D', one that collects (incasare_b, incasare_c) and does not pay
-- 'C'. The sundry flags tell no side (an author's rights obligation, of
-- plata_debcred, credits his account). Any other such type but the
-- accounting note (NC) stops the upgrade, named, for the accountant to say
-- which side it moves.
-- Rewrites: tip_doc. The class of a financial type typed in another case or
-- with blanks; a side left empty on a type that moves money.
update tip_doc
   set clasa = 'Financiar'
 where upper(regexp_replace(coalesce(clasa, ''), '\s', '', 'g')) = 'FINANCIAR' and clasa <> 'Financiar';

update tip_doc
   set sens_partener = 'D'
 where sens_partener is null and tip_doc <> 'NC'
   and (plata_b or plata_c) and not (incasare_b or incasare_c);

update tip_doc
   set sens_partener = 'C'
 where sens_partener is null and tip_doc <> 'NC'
   and (incasare_b or incasare_c) and not (plata_b or plata_c);

do $$
declare
    ltipuri text;
begin
    select string_agg(tip_doc, ', ' order by tip_doc) into ltipuri
      from tip_doc
     where sens_partener is null and tip_doc <> 'NC'
       and (clasa = 'Financiar' or plata_b or plata_c or plata_debcred or incasare_b or incasare_c or incasare_debcred);
    if ltipuri is not null then
        raise exception 'Tipurile de documente % misca bani dar nu au sensul contului partenerului (sens_partener: '
                        'D sau C); completati-l si reluati actualizarea', ltipuri
            using errcode = 'P0001';
    end if;
end;
$$;

alter table tip_doc drop constraint tip_doc_sens_partener_clasa_ck;
alter table tip_doc add constraint tip_doc_sens_partener_clasa_ck
    check (sens_partener is not null or tip_doc = 'NC'
           or (upper(regexp_replace(coalesce(clasa, ''), '\s', '', 'g')) <> 'FINANCIAR'
               and not (plata_b or plata_c or plata_debcred or incasare_b or incasare_c or incasare_debcred)));
